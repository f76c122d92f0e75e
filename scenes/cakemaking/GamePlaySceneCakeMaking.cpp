#include "scenes/cakemaking/GamePlaySceneCakeMaking.h"

#include <string>

#include "engine/action.h"
#include "engine/sprite.h"
#include "scenes/cakedecorating/GamePlayScenePuzzle.h"
#include "scenes/selection/GamePlaySceneSelection.h"

namespace {
using eng::Vec2;

constexpr const char* kSelection = "sounds/selection.mp3";
constexpr const char* kCompletion = "sounds/completion.mp3";
constexpr float kReturnSeconds = 0.4f;
constexpr float kHintDelaySeconds = 0.1f;
constexpr int kOvenFrame = 1811;
constexpr int kDecorationButtonsFrame = 2000;
constexpr Vec2 kNextAtDecoration{310, 40};
constexpr Vec2 kExplosionAt{480, 320};

const FrameConfig kFrame = {
    "popUp",
    nullptr,
    "sounds/popups/Cake-Making/boy-popup.mp3",
    "sounds/popups/Cake-Making/girl-popup.mp3",
    /*buttonSprites=*/false,
    /*hasNext=*/true,
    /*hasCamera=*/true,
    /*hintHand=*/true,
    /*soundButtonAt=*/{220, 40},
    /*exitLayerZ=*/30,
    /*explosionZ=*/6,
    /*eyeFollow=*/true,
    -3,
    3,
    /*cardZOrderStepOnSave=*/true,
    /*homeStoresPaymentRecived=*/false,
    /*leaveDisablesTouch=*/false,
    /*nextInterstitial=*/true,
    /*hideOnCapture=*/nullptr,
    &GamePlaySceneSelection::createScene,
    &GamePlayScenePuzzle::createScene,
};

// The seven drag steps, in the order they are played.
struct DragStep {
  const char* node;
  int pickFrame;  // the scene timeline pauses here when the item is picked up (ends the hint)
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

std::string decorationImage(int group, int number) {
  return std::string(kGroupTable[group].folder) + std::to_string(number) + ".png";
}

void setImage(eng::Node* node, const std::string& file) {
  if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) sprite->setTexture(file);
}
}  // namespace

// What each step does once its item has reached its place; the "enable" entry opens the next step.
struct GamePlaySceneCakeMaking::BakingEntry {
  enum Op {
    Wait,
    Effect,
    EffectLoop,
    StopEffects,
    Explosion,
    Completion,
    Anim,
    AnimLoop,
    PanelAnim,
    PanelAnimLoop,
    Enable
  };
  Op op;
  float seconds;
  const char* name;
};

namespace {
using E = GamePlaySceneCakeMaking::BakingEntry;
constexpr E kWait(float s) { return {E::Wait, s, nullptr}; }
constexpr E kEffect(const char* f) { return {E::Effect, 0, f}; }
constexpr E kEffectLoop(const char* f) { return {E::EffectLoop, 0, f}; }
constexpr E kAnim(const char* a) { return {E::Anim, 0, a}; }
constexpr E kAnimLoop(const char* a) { return {E::AnimLoop, 0, a}; }
constexpr E kStop{E::StopEffects, 0, nullptr};
constexpr E kExplode{E::Explosion, 0, nullptr};
constexpr E kComplete{E::Completion, 0, nullptr};
constexpr E kEnable{E::Enable, 0, nullptr};

constexpr E kEgg[] = {kWait(1),
                      kEffect("sounds/CakeMaking/pouring-sounds (1).wav"),
                      kExplode,
                      kWait(0.2f),
                      kAnim("milkCome"),
                      kWait(1.3f),
                      kAnimLoop("handArrowMove2"),
                      kEnable,
                      kEffect("sounds/CakeMaking/speaking/milk-box.mp3")};
constexpr E kMilk[] = {kEffectLoop("sounds/CakeMaking/milk.mp3"),
                       kWait(2.333f),
                       kStop,
                       kWait(1),
                       kComplete,
                       kExplode,
                       kWait(0.2f),
                       kAnim("choclateCome"),
                       kWait(1),
                       kAnimLoop("handArrowMove3"),
                       kEnable,
                       kEffect("sounds/CakeMaking/speaking/choclates.mp3")};
constexpr E kChocolate[] = {
    kWait(4), kComplete, kExplode, kWait(0.2f), kAnim("sugarCome"), kWait(1), kAnimLoop("handArrowMove4"),
    kEnable};
constexpr E kSugar[] = {kEffectLoop("sounds/CakeMaking/pouring-sounds (2).wav"),
                        kWait(2.8333f),
                        kStop,
                        kWait(1),
                        kExplode,
                        kWait(0.2f),
                        kAnim("machineCome"),
                        kWait(1),
                        kAnimLoop("handArrowMove5"),
                        kEnable};
constexpr E kMixer[] = {kEffect("sounds/CakeMaking/grander.mp3"),
                        kWait(5.13333f),
                        kComplete,
                        kExplode,
                        kWait(0.2f),
                        kAnim("cakeBowlCome"),
                        kWait(1),
                        kAnimLoop("handArrowMove6"),
                        kEnable};
constexpr E kPour[] = {kWait(0.6666f),
                       kEffect("sounds/CakeMaking/pouring-sounds (1).wav"),
                       kWait(2),
                       kComplete,
                       kExplode,
                       kWait(0.2f),
                       kAnim("ovenCome"),
                       kWait(1.2f),
                       kAnimLoop("handArrowMove7"),
                       kEnable};
constexpr E kToOven[] = {kWait(1.16666f), kWait(0.2f), kAnimLoop("handArrowMove8"), kEnable};
constexpr E kOven[] = {kEffectLoop("sounds/CakeMaking/fire.mp3"),
                       kAnim("cakeBake"),
                       kWait(4.3333f),
                       kStop,
                       kWait(1),
                       kComplete,
                       kExplode,
                       kEffect("sounds/CakeMaking/speaking/when-cake-making-done.mp3"),
                       kWait(0.2f),
                       {E::PanelAnim, 0, "btnsCome"},
                       kWait(1.3f),
                       {E::PanelAnimLoop, 0, "btnsAni"},
                       kEffect("sounds/CakeMaking/speaking/when-decoration-buttons-come.mp3")};

struct Sequence {
  const E* entries;
  size_t count;
};
template <size_t N>
constexpr Sequence of(const E (&entries)[N]) {
  return {entries, N};
}
constexpr Sequence kSuccess[GamePlaySceneCakeMaking::kSteps] = {
    of(kEgg), of(kMilk), of(kChocolate), of(kSugar), of(kMixer), of(kPour), of(kToOven)};
constexpr int kOvenStep = GamePlaySceneCakeMaking::kSteps;  // "enable" after the last step opens the oven
}  // namespace

eng::Scene* GamePlaySceneCakeMaking::createScene() { return createSceneWith<GamePlaySceneCakeMaking>(); }

GamePlaySceneCakeMaking* GamePlaySceneCakeMaking::create() { return createLayer<GamePlaySceneCakeMaking>(); }

GamePlaySceneCakeMaking::GamePlaySceneCakeMaking() : frame(this, kFrame) {}

bool GamePlaySceneCakeMaking::init() {
  if (!loadAd::init()) return false;
  frame.prepareLayer([this](eng::Touch& t) { return touchBegan(t); },
                     [this](eng::Touch& t) { touchMoved(t); }, [this](eng::Touch& t) { touchEnded(t); });
  root = frame.loadRoot("cakeMaking.csb");
  sceneTimeline = eng::Timeline::load("cakeMaking.csb");
  girlTimeline = eng::Timeline::load("girl2ForCake.csb");
  buttonsTimeline = eng::Timeline::load("cakeBtns.csb");
  lookUpNodes();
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
      decorations[g][i] = root->need(kGroupTable[g].nodePrefix + std::to_string(i + 1));
    }
  }
  for (int l = 0; l < kPlateLayers; ++l) plateLayers[l] = plate->need("item" + std::to_string(l + 1));
}

void GamePlaySceneCakeMaking::onEnterStage() {
  loadAd::onEnterStage();
  playbackGroundMusic("bg.mp3");
  frame.addRoot(0);
  frame.addSoundButton();
  frame.addParticles();
  frame.addPhotoBorder();
  sceneTimeline->runOn(root);
  girlTimeline->runOn(girl);
  buttonsTimeline->runOn(buttonsPanel);
  for (int g = kGroups - 1; g >= 0; --g) flyingCopies[g]->setVisible(false);
  for (eng::Node* layer : plateLayers) layer->setVisible(false);
  frame.runIntroTimelines();
  frame.addHintHand();
  frame.addExitLayer();
}

void GamePlaySceneCakeMaking::onEntered() {
  loadAd::onEntered();
  stopAllEffect();
  runAction(eng::seq(frame.introAction([] {}), eng::call([this] {
                       girlTimeline->play("ani1", true);
                       sceneTimeline->play("itemsCome", false);
                     }),
                     eng::delay(3.3333f), eng::call([this] {
                       sceneTimeline->play("handArrowMove1", true);
                       stepEnabled[0] = true;
                       playEffect("sounds/CakeMaking/speaking/when-egg-add.mp3", false);
                     })));
}

eng::ActionPtr GamePlaySceneCakeMaking::entryAction(const BakingEntry& entry, int stepToEnable) {
  const char* name = entry.name;
  switch (entry.op) {
    case E::Wait:
      return eng::delay(entry.seconds);
    case E::Effect:
      return eng::call([this, name] { playEffect(name, false); });
    case E::EffectLoop:
      return eng::call([this, name] { playEffect(name, true); });
    case E::StopEffects:
      return eng::call([this] { stopAllEffect(); });
    case E::Explosion:
      return eng::call([this] { explode(); });
    case E::Completion:
      return eng::call([this] { playEffect(kCompletion, false); });
    case E::Anim:
      return eng::call([this, name] { sceneTimeline->play(name, false); });
    case E::AnimLoop:
      return eng::call([this, name] { sceneTimeline->play(name, true); });
    case E::PanelAnim:
      return eng::call([this, name] { buttonsTimeline->play(name, false); });
    case E::PanelAnimLoop:
      return eng::call([this, name] { buttonsTimeline->play(name, true); });
    case E::Enable:
      return eng::call([this, stepToEnable] {
        if (stepToEnable < kSteps) stepEnabled[stepToEnable] = true;
        if (stepToEnable == kOvenStep) ovenEnabled = true;
      });
  }
  return eng::call([] {});
}

eng::ActionPtr GamePlaySceneCakeMaking::sequenceOf(const BakingEntry* entries, size_t count,
                                                   int stepToEnable) {
  std::vector<eng::ActionPtr> steps;
  for (size_t i = 0; i < count; ++i) steps.push_back(entryAction(entries[i], stepToEnable));
  return eng::seq(std::move(steps));
}

void GamePlaySceneCakeMaking::explode() {
  frame.explosion->setPosition(kExplosionAt);
  frame.explosion->resetSystem();
}

bool GamePlaySceneCakeMaking::touchBegan(eng::Touch& touch) {
  if (!isSceneTouchEnable()) return false;
  eng::Vec2 world = touch.location();
  eng::Vec2 p = convertToNodeSpace(world);
  frame.eyeFollow(frame.config.eyeFactorBegan, p);
  frame.burstAt(p);
  if (frame.tryHome(p) || frame.tryNext(p)) return false;
  frame.tryCardCross(world);
  frame.tryCardSave(world);
  pickUpSteps(p);
  tryOven(p);
  tryDecorationButtons(world);
  tryDecorations(p);
  frame.tryCamera(p);
  return true;
}

void GamePlaySceneCakeMaking::pickUpSteps(eng::Vec2 p) {
  for (int s = 0; s < kSteps; ++s) {
    if (!stepEnabled[s] || !stepNodes[s]->boundingBox().contains(p)) continue;
    playEffect(kSelection, false);
    sceneTimeline->gotoFrameAndPause(kDragSteps[s].pickFrame);
    stepDragging[s] = true;
  }
}

bool GamePlaySceneCakeMaking::tryOven(eng::Vec2 p) {
  if (!ovenEnabled || !ovenButton->boundingBox().contains(p)) return false;
  playEffect(kSelection, false);
  sceneTimeline->gotoFrameAndPause(kOvenFrame);
  ovenEnabled = false;
  runAction(sequenceOf(kOven, std::size(kOven), -1));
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
    std::string grid = "itemGridCome" + std::to_string(g + 1);
    runAction(eng::seq(eng::call([this, grid] { sceneTimeline->play(grid, false); })));
  }
}

void GamePlaySceneCakeMaking::tryDecorations(eng::Vec2 p) {
  for (int g = 0; g < kGroups; ++g) {
    for (int i = 0; i < kDecorationsPerGroup; ++i) {
      if (decorations[g][i]->boundingBox().contains(p)) decorate(g, i, p);
    }
  }
}

// Each flight keeps the decoration it was started with, so two quick taps each land with their own image.
void GamePlaySceneCakeMaking::decorate(int group, int index, eng::Vec2 p) {
  using namespace eng;
  const DecorationGroup& g = kGroupTable[group];
  playEffect(kSelection, false);
  frame.next->stopAllActions();
  frame.next->setPosition(kNextAtDecoration);
  frame.cameraEnabled = false;
  frame.camera->stopAllActions();
  Node* copy = flyingCopies[group];
  Node* layer = plateLayers[group];
  copy->setPosition(p);
  decorationNumber = index;
  std::string image = decorationImage(group, index + 1);
  copy->runAction(seq(call([copy, image] {
                        setImage(copy, image);
                        copy->setVisible(true);
                      }),
                      moveTo(kFlySeconds, g.cakePlace), call([layer, image] { setImage(layer, image); }),
                      call([this, &g] {
                        if (g.extraLayer) plate->need(g.extraLayer)->setVisible(true);
                      }),
                      call([copy, layer] {
                        copy->setVisible(false);
                        layer->setVisible(true);
                      }),
                      moveTo(kParkSeconds, g.parked), call([this, &g] {
                        explode();
                        playEffect("sounds/pzzle/place-rightly.mp3", false);
                        playEffect(g.sound, false);
                      }),
                      call([this] {
                        shakeNodeEase(frame.next, 10, 5, 0.5f);
                        frame.enableCamera();
                      })));
}

void GamePlaySceneCakeMaking::touchMoved(eng::Touch& touch) {
  eng::Vec2 p = convertToNodeSpace(touch.location());
  frame.burstMove(p);
  frame.eyeFollow(frame.config.eyeFactorMoved, p);
  for (int s = 0; s < kSteps; ++s) {
    if (!stepEnabled[s] || !stepDragging[s]) continue;
    stepNodes[s]->setPosition(p);
    frame.burstStop();
    if (stepNodes[s]->boundingBox().intersects(dropZones[s]->boundingBox())) succeed(s);
  }
}

void GamePlaySceneCakeMaking::succeed(int step) {
  stepEnabled[step] = stepDragging[step] = false;
  sceneTimeline->play(kDragSteps[step].success, false);
  runAction(sequenceOf(kSuccess[step].entries, kSuccess[step].count, step + 1));
}

void GamePlaySceneCakeMaking::touchEnded(eng::Touch&) {
  frame.burstStop();
  frame.eyesBack();
  for (int s = 0; s < kSteps; ++s) {
    if (!stepDragging[s]) continue;
    stopAllEffect();
    stepDragging[s] = false;
    const char* hint = kDragSteps[s].hint;
    stepNodes[s]->runAction(eng::seq(eng::moveTo(kReturnSeconds, kDragSteps[s].home),
                                     eng::delay(kHintDelaySeconds),
                                     eng::call([this, hint] { sceneTimeline->play(hint, true); })));
  }
}

void GamePlaySceneCakeMaking::onScreenShot(bool succeeded, const std::string& path) {
  frame.onScreenShot(succeeded, path);
}
