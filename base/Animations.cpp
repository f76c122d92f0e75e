/*
 * Runs endless node motions, shifts an eye toward a point and changes scenes. The touch lock is
 * one stored flag, not a member, so every object sees the same lock. Scene changes by name ask the
 * registry first and leave the current scene running when it returns nullptr.
 */
#include "base/Animations.h"

#include "base/SceneRegistry.h"
#include "base/keys.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/services/store.h"

namespace {
constexpr float kFadeSeconds = 0.5f;  // every scene change fades through black

// 1 = target up-right of p, 2 = up-left, 3 = down-left, 4 = down-right, 0 = level with p or straight above.
int quadrantOf(eng::Vec2 target, eng::Vec2 p) {
  if (target.x > p.x && target.y > p.y) return 1;
  if (target.x < p.x && target.y > p.y) return 2;
  if (target.x < p.x && target.y < p.y) return 3;
  if (target.x > p.x && target.y < p.y) return 4;
  return 0;
}
}  // namespace

// As the flag is shared, building any object of a derived class also lifts a lock that another one
// has set.
Animations::Animations() { eng::store().setBool(keys::touchState, true); }

void Animations::enableSceneTouch() { eng::store().setBool(keys::touchState, true); }

void Animations::disableSceneTouch() { eng::store().setBool(keys::touchState, false); }

bool Animations::isSceneTouchEnable() { return eng::store().getBool(keys::touchState, true); }

void Animations::scaleUpDown(eng::Node* node, float duration, float scaleA, float scaleB) {
  using namespace eng;
  // The ease wraps the whole sequence, so the bounce bends the time of the full cycle, waits
  // included. A cycle takes 4 * duration: 2 s for 0.5.
  node->runAction(repeatForever(easeBounceInOut(
      seq(delay(duration), scaleTo(duration, scaleA), delay(duration), scaleTo(duration, scaleB)))));
}

void Animations::shakeNodeEase(eng::Node* node, float dx, float dy, float duration) {
  using namespace eng;
  // The two moves cancel out, so the node is back at its start after 2 * duration and does not
  // drift; stopping it midway leaves it displaced.
  node->runAction(repeatForever(
      easeExponentialInOut(seq(moveBy(duration, Vec2(dx, dy)), moveBy(duration, Vec2(-dx, -dy))))));
}

void Animations::shakeNode(eng::Node* node, float dx, float dy, float duration) {
  using namespace eng;
  node->runAction(repeatForever(seq(moveBy(duration, Vec2(dx, dy)), moveBy(duration, Vec2(-dx, -dy)))));
}

void Animations::iMover(float maxShift, eng::Node* eye, eng::Vec2 restPosition, eng::Vec2 target) {
  constexpr float kDesignWidth = 960, kDesignHeight = 640;
  // Actions still running would go on moving the eye after the position set below.
  eye->stopAllActions();
  eng::Node* parent = eye->parent();
  eng::Vec2 p = parent ? parent->convertToWorldSpace(eye->position()) : eye->position();
  eng::log("eye position  = %f,%f", static_cast<double>(p.x), static_cast<double>(p.y));
  // Level with the eye or straight above or below it, the eye stays where it is.
  if (target.x != p.x && target.y != p.y) {
    // The shift grows with the target's distance and equals maxShift when the target is on the
    // right or top edge. With maxShift 10, p = (480, 320) and target (720, 480), both axes give 10
    // * 0.5, so the eye sits 5 right of and 5 above restPosition.
    eye->setPosition(restPosition.x + maxShift * (target.x - p.x) / (kDesignWidth - p.x),
                     restPosition.y + maxShift * (target.y - p.y) / (kDesignHeight - p.y));
  }
  eng::log("%d", quadrantOf(target, p));
}

void Animations::runScene(eng::Scene* scene) { eng::director().replaceScene(scene, kFadeSeconds); }

void Animations::runWithInterScene(eng::Scene* scene) { eng::director().replaceScene(scene, kFadeSeconds); }

void Animations::runScene(std::string_view name) {
  if (eng::Scene* scene = createNamedScene(name)) runScene(scene);
}

void Animations::runWithInterScene(std::string_view name) {
  if (eng::Scene* scene = createNamedScene(name)) runWithInterScene(scene);
}
