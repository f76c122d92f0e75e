/*
 * Runs a cake-baking game as a chain of drag steps, then an oven tap and free decorating.
 * openStep() loops a step's hint and enables its row in `items`; a drop on the target calls
 * succeed(), which closes the row, plays its animation and schedules successSteps(), whose last
 * entry opens the next step. After the last row the same chain unlocks the oven, and ovenSteps()
 * ends by bringing in the decoration buttons. Hints, held poses and animations share one scene
 * timeline, so a pick pauses it at a fixed frame to end the hint.
 */
#include "scenes/cakemaking/GamePlaySceneCakeMaking.h"

#include <string>

#include "engine/draw/sprite.h"
#include "scenes/cakedecorating/GamePlayScenePuzzle.h"
#include "scenes/selection/GamePlaySceneSelection.h"

namespace {
using eng::Vec2;

constexpr const char* kSelection = "sounds/selection.mp3";
constexpr const char* kCompletion = "sounds/completion.mp3";
constexpr const char* kPouring = "sounds/CakeMaking/pouring-sounds (1).wav";
constexpr float kReturnSeconds = 0.4f;
constexpr float kHintDelaySeconds = 0.1f;  // after the glide home, before the hint plays again
// Pausing the scene timeline here ends the looped oven hint, as pickFrame does for a drag step.
constexpr int kOvenFrame = 1811;
constexpr int kDecorationButtonsFrame = 2000;
constexpr const char* kOvenHint = "handArrowMove8";
constexpr Vec2 kNextAtDecoration{310, 40};
constexpr Vec2 kExplosionAt{480, 320};
constexpr float kNextShakeX = 10, kNextShakeY = 5, kNextShakeSeconds = 0.5f;

// The values are matched to FrameConfig by position; the names in the comments are not checked by
// the compiler, so a value added or removed in the middle shifts the ones after it.
const FrameConfig kFrame = {
    /*popupNode=*/"popUp",
    /*popupTitle=*/nullptr,
    /*boyVoice=*/"sounds/popups/Cake-Making/boy-popup.mp3",
    /*girlVoice=*/"sounds/popups/Cake-Making/girl-popup.mp3",
    /*buttonSprites=*/false,
    /*hasNext=*/true,
    /*hasCamera=*/true,
    /*hintHand=*/true,
    /*soundButtonAt=*/{220, 40},
    /*exitLayerZ=*/30,
    /*explosionZ=*/6,
    /*eyeFollow=*/true,
    /*eyeFactorBegan=*/-3,
    /*eyeFactorMoved=*/3,
    /*cardZOrderStepOnSave=*/true,
    /*homeStoresPaymentRecived=*/false,
    /*leaveDisablesTouch=*/false,
    /*nextInterstitial=*/true,
    /*hideOnCapture=*/nullptr,
    /*homeScene=*/&GamePlaySceneSelection::createScene,
    /*nextScene=*/&GamePlayScenePuzzle::createScene,
};

// The seven drag steps, in the order they are played.
struct DragStep {
  const char* node;
  int pickFrame;  // the scene timeline pauses here when the item is picked up (ends the hint)
  // The first five items share "dummy". The node "cakeBowl" has two parts to play: it is the
  // target of step 5 and the item dragged in step 6.
  const char* dropZone;
  const char* success;
  Vec2 home;  // where the item glides back to when let go
  const char* hint;
};
constexpr DragStep kDragSteps[GamePlaySceneCakeMaking::kSteps] = {
    {"egg", 140, "dummy", "eggBreak", {173.46f, 216.94f}, "handArrowMove1"},
    {"milk", 300, "dummy", "milkDrop", {160.03f, 251.16f}, "handArrowMove2"},
    {"choclate", 530, "dummy", "choclateDrop", {150.74f, 234.38f}, "handArrowMove3"},
    {"sugar", 780, "dummy", "sugarDrop", {145.65f, 224.75f}, "handArrowMove4"},
    {"machine", 1180, "dummy", "machineAni", {132.35f, 248.22f}, "handArrowMove5"},
    {"bowl1", 1470, "cakeBowl", "cakePour", {649.14f, 287.19f}, "handArrowMove6"},
    {"cakeBowl", 1670, "ovenDummy", "cakeMoveToOven", {223.5f, 245.62f}, "handArrowMove7"},
};

// Where each decoration group flies, where its copy is parked, what else it shows and how it sounds.
struct DecorationGroup {
  const char* nodePrefix;  // "dec" + 1..6, "dec2" + 1..6, ...
  const char* folder;
  Vec2 cakePlace;
  Vec2 parked;
  // A second plate layer shown together with the group's own, or null. Group 2 fills item3 and
  // also shows item7; group 3 fills item4 and also shows item6.
  const char* extraLayer;
  const char* sound;
};
constexpr DecorationGroup kGroupTable[GamePlaySceneCakeMaking::kGroups] = {
    {"dec", "item1/", {415, 383}, {850, 336}, nullptr, "sounds/1.mp3"},
    {"dec2", "item2/", {412, 387}, {860, 326}, nullptr, "sounds/2.mp3"},
    {"dec3", "item3/", {413, 376}, {870, 316}, "item7", "sounds/3.mp3"},
    {"dec4", "item4/", {432, 370}, {880, 306}, "item6", "sounds/1.mp3"},
    {"dec5", "item5/", {426, 379}, {890, 296}, nullptr, "sounds/3.mp3"},
};
constexpr float kFlySeconds = 0.4f;
constexpr float kParkSeconds = 0.1f;

// The group counts from 0 but the number from 1: group 1 with number 3 gives "item2/3.png".
std::string decorationImage(int group, int number) {
  return std::string(kGroupTable[group].folder) + std::to_string(number) + ".png";
}

// A null node, or one that is not a sprite, is left as it is, since the cast then yields null.
void setImage(eng::Node* node, const std::string& file) {
  if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) sprite->setTexture(file);
}
}  // namespace

eng::Scene* GamePlaySceneCakeMaking::createScene() { return createSceneWith<GamePlaySceneCakeMaking>(); }

GamePlaySceneCakeMaking* GamePlaySceneCakeMaking::create() { return createLayer<GamePlaySceneCakeMaking>(); }

// `frame` is declared before `items` in the class and so is constructed first; swapping the
// declarations would hand `items` a frame that does not exist yet.
GamePlaySceneCakeMaking::GamePlaySceneCakeMaking() : frame(this, kFrame), items(frame) {}

bool GamePlaySceneCakeMaking::init() {
  if (!loadAd::init()) return false;
  frame.prepareLayer([this](eng::Touch& t) { return touchBegan(t); },
                     [this](eng::Touch& t) { touchMoved(t); }, [this](eng::Touch& t) { touchEnded(t); });
  root = frame.loadRoot("cakeMaking.csb");
  sceneTimeline = eng::Timeline::load("cakeMaking.csb");
  girlTimeline = eng::Timeline::load("girl2ForCake.csb");
  buttonsTimeline = eng::Timeline::load("cakeBtns.csb");
  // The look-up needs the loaded root, and the rows need the look-up: each row copies its item's
  // pointer out of stepNodes when it is built.
  lookUpNodes();
  for (int s = 0; s < kSteps; ++s) addStepRow(s);
  frame.build(root, girl);
  return true;
}

void GamePlaySceneCakeMaking::lookUpNodes() {
  girl = root->need("girl");
  for (int s = 0; s < kSteps; ++s) {
    stepNodes[s] = root->need(kDragSteps[s].node);
    dropZones[s] = root->need(kDragSteps[s].dropZone);
  }
  ovenButton = root->need("ovenBtn");
  buttonsPanel = root->need("btns");
  plate = root->need("plate");
  for (int g = 0; g < kGroups; ++g) {
    decorationButtons[g] = buttonsPanel->need("btn" + std::to_string(g + 1));
    flyingCopies[g] = root->need("selecItem" + std::to_string(g + 1));
    for (int i = 0; i < kDecorationsPerGroup; ++i) {
      // Group 1, index 2 gives "dec23". The bare prefix "dec" of group 0 cannot collide with it
      // while a group has fewer than ten decorations.
      decorations[g][i] = root->need(kGroupTable[g].nodePrefix + std::to_string(i + 1));
    }
  }
  for (int l = 0; l < kPlateLayers; ++l) plateLayers[l] = plate->need("item" + std::to_string(l + 1));
}

// A step's item: picking it ends its hint; let go short of its drop zone it glides home and the hint plays
// again.
void GamePlaySceneCakeMaking::addStepRow(int s) {
  // The call-backs below keep this reference after the function returns, which holds because
  // kDragSteps has static storage.
  const DragStep& step = kDragSteps[s];
  DragItem row;
  row.node = stepNodes[s];
  row.home = step.home;
  row.homeSeconds = kReturnSeconds;
  row.onPick = [this, &step] { sceneTimeline->gotoFrameAndPause(step.pickFrame); };
  // The finger's position is ignored: an overlap of the item's box with the zone's box is enough,
  // wherever the item was gripped.
  row.dropTest = [this, s](Vec2) {
    return stepNodes[s]->boundingBox().intersects(dropZones[s]->boundingBox());
  };
  row.onDrop = [this, s] { succeed(s); };
  row.onRelease = [this] { stopAllEffect(); };
  // The pick paused the timeline, so the hint must be started afresh. With 0.4 s for the glide and
  // 0.1 s of delay it loops again about half a second after the release.
  row.afterHome = [this, &step] {
    std::vector<eng::ActionPtr> steps;
    steps.push_back(eng::delay(kHintDelaySeconds));
    steps.push_back(eng::call([this, &step] { sceneTimeline->play(step.hint, true); }));
    return steps;
  };
  items.add(std::move(row));
}

void GamePlaySceneCakeMaking::onEnterStage() {
  loadAd::onEnterStage();
  playbackGroundMusic("bg.mp3");
  frame.addRoot(0);
  frame.addSoundButton();
  frame.addParticles();
  frame.addPhotoBorder();
  // Each timeline drives its own node, so the girl and the buttons panel go on animating while the
  // scene timeline is paused on a held pose.
  sceneTimeline->runOn(root);
  girlTimeline->runOn(girl);
  buttonsTimeline->runOn(buttonsPanel);
  // The flying copies and the plate layers stay hidden until decorate() shows those of the chosen
  // group.
  for (int g = kGroups - 1; g >= 0; --g) flyingCopies[g]->setVisible(false);
  for (eng::Node* layer : plateLayers) layer->setVisible(false);
  frame.runIntroTimelines();
  frame.addHintHand();
  frame.addExitLayer();
}

// The intro popup, then the items come in and the egg's step opens; times from the start of the intro.
void GamePlaySceneCakeMaking::onEntered() {
  loadAd::onEntered();
  stopAllEffect();
  std::vector<eng::TimedStep> steps = frame.introSteps([this] {
    girlTimeline->play("ani1", true);
    play("itemsCome");
  });
  // Until this entry runs no step has been opened; the wait after the intro leaves "itemsCome"
  // time to play before the looped hint takes over the same timeline.
  steps.push_back({ActivityFrame::kIntroSeconds + 3.3333, [this] {
                     openStep(0);
                     playEffect("sounds/CakeMaking/speaking/when-egg-add.mp3", false);
                   }});
  runAction(eng::at(std::move(steps)));
}

// The hint of a step, looped, and the step opened; after the last drag step the oven's.
void GamePlaySceneCakeMaking::openStep(int step) {
  // Step kSteps (7) has no entry in kDragSteps and no row in `items`, so both accesses are guarded
  // by the comparison.
  sceneTimeline->play(step < kSteps ? kDragSteps[step].hint : kOvenHint, true);
  // One step is open at a time: succeed() closes the current row before its schedule gets to open
  // the next.
  if (step < kSteps) items[step].enabled = true;
  if (step == kSteps) ovenEnabled_ = true;
}

// What each drag step does once its item has reached its place; its last entry opens the next step.
std::vector<eng::TimedStep> GamePlaySceneCakeMaking::successSteps(int step) {
  // These helpers return closures that copy their arguments, because the steps run after this
  // function has returned. An effect started with loop = true needs a later `stop` entry.
  auto effect = [this](const char* file, bool loop = false) { return [=, this] { playEffect(file, loop); }; };
  auto stop = [this] { stopAllEffect(); };
  auto completion = [this] {
    playEffect(kCompletion, false);
    explode();
  };
  // The step is captured by value, so the closure made for step 2 opens step 3. A null voice opens
  // the step with its hint alone.
  auto open = [this, step](const char* voice) {
    return [=, this] {
      openStep(step + 1);
      if (voice) playEffect(voice, false);
    };
  };
  auto come = [this](const char* animation) { return [=, this] { play(animation); }; };
  // Times count from the drop. In steps 0 to 5 the burst comes 0.2 s before the next object's
  // entrance, and the next step opens 1 to 1.3 s after that entrance. In step 1 the burst is at
  // 3.333, the chocolate comes at 3.533 and can be picked from 4.533.
  switch (step) {
    case 0:
      return {{1,
               [=, this] {
                 playEffect(kPouring, false);
                 explode();
               }},
              {1.2, come("milkCome")},
              {2.5, open("sounds/CakeMaking/speaking/milk-box.mp3")}};
    case 1:
      // The looped sound is stopped a second before the completion sound, because stopAllEffect()
      // placed after it would cut that off too.
      return {{0, effect("sounds/CakeMaking/milk.mp3", true)},
              {2.333, stop},
              {3.333, completion},
              {3.533, come("choclateCome")},
              {4.533, open("sounds/CakeMaking/speaking/choclates.mp3")}};
    case 2:
      return {{4, completion}, {4.2, come("sugarCome")}, {5.2, open(nullptr)}};
    case 3:
      return {{0, effect("sounds/CakeMaking/pouring-sounds (2).wav", true)},
              {2.8333, stop},
              {3.8333, [this] { explode(); }},
              {4.0333, come("machineCome")},
              {5.0333, open(nullptr)}};
    case 4:
      return {{0, effect("sounds/CakeMaking/grander.mp3")},
              {5.13333, completion},
              {5.33333, come("cakeBowlCome")},
              {6.33333, open(nullptr)}};
    case 5:
      return {{0.6666, effect(kPouring)},
              {2.6666, completion},
              {2.8666, come("ovenCome")},
              {4.0666, open(nullptr)}};
    default:
      // Step 6, the last drag: openStep(7) enables the oven button instead of a row.
      return {{1.36666, open(nullptr)}};
  }
}

// Times count from the tap on the oven. The looped fire is silenced at 4.3333, a second before the
// completion sounds. The buttons come in at 5.5333 and change to their looped animation 1.3 s
// later, both on their own timeline.
std::vector<eng::TimedStep> GamePlaySceneCakeMaking::ovenSteps() {
  return {{0,
           [this] {
             playEffect("sounds/CakeMaking/fire.mp3", true);
             play("cakeBake");
           }},
          {4.3333, [this] { stopAllEffect(); }},
          {5.3333,
           [this] {
             playEffect(kCompletion, false);
             explode();
             playEffect("sounds/CakeMaking/speaking/when-cake-making-done.mp3", false);
           }},
          {5.5333, [this] { buttonsTimeline->play("btnsCome", false); }},
          {6.8333, [this] {
             buttonsTimeline->play("btnsAni", true);
             playEffect("sounds/CakeMaking/speaking/when-decoration-buttons-come.mp3", false);
           }}};
}

void GamePlaySceneCakeMaking::explode() {
  frame.explosion->setPosition(kExplosionAt);
  // One particle system serves every burst; resetting it restarts it, so a burst still running is
  // cut short.
  frame.explosion->resetSystem();
}

// The card tests and the decoration buttons take the world point, the other tests the layer's own.
// Home and Next end the touch with false; after them everything is tried in turn without an early
// return.
bool GamePlaySceneCakeMaking::touchBegan(eng::Touch& touch) {
  if (!isSceneTouchEnable()) return false;
  eng::Vec2 world = touch.location();
  eng::Vec2 p = convertToNodeSpace(world);
  frame.eyeFollow(frame.config.eyeFactorBegan, p);
  frame.burstAt(p);
  if (frame.tryHome(p) || frame.tryNext(p)) return false;
  frame.tryCardCross(world);
  frame.tryCardSave(world);
  // Each row is offered the touch, and the `enabled` flag leaves the open step as the one that may
  // answer.
  for (int s = 0; s < kSteps; ++s) items.pick(s, p);
  tryOven(p);
  tryDecorationButtons(world);
  tryDecorations(p);
  frame.tryCamera(p);
  return true;
}

bool GamePlaySceneCakeMaking::tryOven(eng::Vec2 p) {
  if (!ovenEnabled_ || !ovenButton->boundingBox().contains(p)) return false;
  playEffect(kSelection, false);
  sceneTimeline->gotoFrameAndPause(kOvenFrame);
  // Cleared before the schedule starts, so a second tap during the baking cannot start another.
  ovenEnabled_ = false;
  runAction(eng::at(ovenSteps()));
  return true;
}

// The buttons sit on their panel: the touch is tested in the panel's space, so the buttons answer only
// where the panel has brought them on screen.
void GamePlaySceneCakeMaking::tryDecorationButtons(eng::Vec2 world) {
  eng::Vec2 onPanel = buttonsPanel->convertToNodeSpace(world);
  for (int g = 0; g < kGroups; ++g) {
    if (!decorationButtons[g]->boundingBox().contains(onPanel)) continue;
    playEffect(kSelection, false);
    sceneTimeline->gotoFrameAndPause(kDecorationButtonsFrame);
    // The third button (g = 2) plays "itemGridCome3". The call-back copies the string, which keeps
    // c_str() valid when it runs.
    std::string grid = "itemGridCome" + std::to_string(g + 1);
    runAction(eng::at({{0, [this, grid] { play(grid.c_str()); }}}));
  }
}

void GamePlaySceneCakeMaking::tryDecorations(eng::Vec2 p) {
  for (int g = 0; g < kGroups; ++g) {
    for (int i = 0; i < kDecorationsPerGroup; ++i) {
      if (decorations[g][i]->boundingBox().contains(p)) decorate(g, i, p);
    }
  }
}

// Both images of a flight are read from `decorationNumber_` when its call-back runs: a second decoration
// tapped while the first flies gives the first flight's plate layer the image tapped last.
void GamePlaySceneCakeMaking::decorate(int group, int index, eng::Vec2 p) {
  using namespace eng;
  const DecorationGroup& g = kGroupTable[group];
  playEffect(kSelection, false);
  // Stopped before it is placed: a shake still running from an earlier decoration would go on
  // moving the button. The landing below starts a new shake from this position.
  frame.next->stopAllActions();
  frame.next->setPosition(kNextAtDecoration);
  // The camera button is switched off for the flight and comes back with enableCamera() once the
  // copy is parked, so no picture is taken of a half-finished change.
  frame.cameraEnabled = false;
  frame.camera->stopAllActions();
  Node* copy = flyingCopies[group];
  Node* layer = plateLayers[group];
  // The flight starts under the finger, not at the decoration's own place in the grid.
  copy->setPosition(p);
  decorationNumber_ = index;
  auto image = [this, group] { return decorationImage(group, decorationNumber_ + 1); };
  // The moves and the schedule run side by side. At 0.4 s the copy reaches the cake and is swapped
  // for the plate layer, it then travels 0.1 s unseen to its parking place, and at 0.5 s the burst
  // and the sounds follow.
  copy->runAction(spawn(seq(moveTo(kFlySeconds, g.cakePlace), moveTo(kParkSeconds, g.parked)),
                        at({{0,
                             [copy, image] {
                               setImage(copy, image());
                               copy->setVisible(true);
                             }},
                            {kFlySeconds,
                             [this, &g, copy, layer, image] {
                               setImage(layer, image());
                               if (g.extraLayer) plate->need(g.extraLayer)->setVisible(true);
                               copy->setVisible(false);
                               layer->setVisible(true);
                             }},
                            {kFlySeconds + kParkSeconds, [this, &g] {
                               explode();
                               playEffect("sounds/pzzle/place-rightly.mp3", false);
                               playEffect(g.sound, false);
                               shakeNodeEase(frame.next, kNextShakeX, kNextShakeY, kNextShakeSeconds);
                               frame.enableCamera();
                             }}})));
}

void GamePlaySceneCakeMaking::touchMoved(eng::Touch& touch) {
  eng::Vec2 p = convertToNodeSpace(touch.location());
  frame.burstMove(p);
  frame.eyeFollow(frame.config.eyeFactorMoved, p);
  items.followAll(p);
}

void GamePlaySceneCakeMaking::succeed(int step) {
  // `dragged` is cleared along with `enabled`: the item no longer counts as held, and the success
  // animation has the node to itself.
  items[step].enabled = items[step].dragged = false;
  play(kDragSteps[step].success);
  runAction(eng::at(successSteps(step)));
}

void GamePlaySceneCakeMaking::touchEnded(eng::Touch&) {
  frame.burstStop();
  frame.eyesBack();
  // The touch's position is not needed here; the rows themselves know which item is held.
  items.releaseAll();
}

void GamePlaySceneCakeMaking::onScreenShot(bool succeeded, const std::string& path) {
  frame.onScreenShot(succeeded, path);
}
