#include "scenes/selection/GamePlaySceneSelection.h"

#include <string>
#include <string_view>

#include "base/exitMenu.h"
#include "base/keys.h"
#include "bridge/Messages.h"
#include "bridge/NDKHelper.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/draw/texture.h"
#include "engine/formats/scenefile.h"
#include "engine/services/store.h"

namespace {
constexpr const char* kSelectionFile = "Selection.csb";
constexpr const char* kSelectionSound = "sounds/selection.mp3";
constexpr const char* kSparkleFile = "particles/tinyExp.plist";
constexpr const char* kLockImage = "lock.png";
constexpr const char* kPollKey = "collectDataKey";
constexpr float kPollSeconds = 0.2f;
constexpr eng::Vec2 kSoundButtonAt{465, 35};
constexpr eng::Vec2 kSparkleAt{480, 320};
// The scene root is added at z 0, so the sparkle lies over it and the exit layer, at 30, over
// both.
constexpr int kSparkleZ = 6;
constexpr int kExitLayerZ = 30;
constexpr float kExitLayerGlobalZ = 10;

// The boards in panel order: the character each one stands for and that character's dress-up scene.
struct Board {
  const char* node;
  const char* face;
  const char* faceTimeline;
  const char* key;      // written false when the board is chosen
  const char* dressUp;  // scene name
};
constexpr Board kBoards[4] = {
    {.node = "board1",
     .face = "face1",
     .faceTimeline = "boy1_Face.csb",
     .key = keys::selecBoy1,
     .dressUp = "GamePlaySceneDressUp3"},
    {.node = "board2",
     .face = "face2",
     .faceTimeline = "boy2_face.csb",
     .key = keys::selecBoy2,
     .dressUp = "GamePlaySceneDressUp4"},
    {.node = "board3",
     .face = "face3",
     .faceTimeline = "girl1_face.csb",
     .key = keys::selecGirl1,
     .dressUp = "GamePlaySceneDressUp"},
    {.node = "board4",
     .face = "face4",
     .faceTimeline = "girl2_face.csb",
     .key = keys::selecGirl2,
     .dressUp = "GamePlaySceneDressUp2"},
};

// The activity buttons, tested in this order after the boards. A gate may keep the scene (dress-up before a
// character is chosen, the cash counter before its video); the interstitial comes before or after the fade
// starts; the cake button's sound plays before the listeners go.
using Interstitial = GamePlaySceneSelection::Interstitial;
using Gate = GamePlaySceneSelection::Gate;
constexpr GamePlaySceneSelection::Activity kActivities[] = {
    {.node = "dressup_btn",
     .scene = nullptr,
     .gate = Gate::ChosenCharacter,
     .ad = Interstitial::AfterLeaving},
    {.node = "cafy_btn", .scene = "GamePlayScenePuzzle", .ad = Interstitial::BeforeLeaving},
    {.node = "cash_btn", .scene = "GamePlayScenePayment", .gate = Gate::RewardedVideo},
    {.node = "cake_btn",
     .scene = "GamePlaySceneCakeMaking",
     .ad = Interstitial::BeforeLeaving,
     .soundFirst = true},
    {.node = "fruit_btn", .scene = "GamePlaySceneShopping", .ad = Interstitial::BeforeLeaving},
};

// Street life: seconds after the enter transition at which each character starts its loop "ani1".
constexpr double kPanelOpensAt = 1.0, kCafeBoyAt = 3.0, kCashierGirlAt = 5.0;

// The boy with the basket walks in from the right edge and stops in front of the shops. Both nodes get two
// moves at once, which add up; the scene file starts them at the first targets, so the path runs straight
// from the first target to the second.
constexpr float kWalkSeconds = 13.8333f;
// kStandAt equals kWalkSeconds, so the standing pose begins as the walk arrives. Change one and
// the other must follow, or the boy slides while standing or steps on the spot.
constexpr double kWalkingAt = 0.8333, kStandAt = 13.8333;
constexpr int kStandFrame = 760;
// The second target lies 800 to the left of the first and 70 higher, for the boy and for the
// basket alike. The shared offset and duration keep the basket at his side all the way.
constexpr eng::Vec2 kBoyTargets[2] = {{1020.23f, 408.72f}, {220.23f, 478.72f}};
constexpr eng::Vec2 kBasketTargets[2] = {{1073.97f, 364.16f}, {273.97f, 434.16f}};

// A bounding box is in the parent's coordinates, so the point is converted into that space first;
// a node without a parent is compared with the point as it is. Visibility isn't looked at, so the
// caller has to know whether the node should answer.
bool hits(const eng::Node* node, eng::Vec2 world) {
  const eng::Node* parent = node->parent();
  return node->boundingBox().contains(parent ? parent->convertToNodeSpace(world) : world);
}

// The first character key that reads false (the chosen character), or -1.
int chosenBoard() {
  // A missing key also reads false here and would count as chosen. init() writes all four true
  // beforehand, which is what makes -1 possible.
  for (int i = 0; i < 4; ++i)
    if (!eng::store().getBool(kBoards[i].key, false)) return i;
  return -1;
}
}  // namespace

eng::Scene* GamePlaySceneSelection::createScene() { return createSceneWith<GamePlaySceneSelection>(); }

GamePlaySceneSelection* GamePlaySceneSelection::create() { return createLayer<GamePlaySceneSelection>(); }

bool GamePlaySceneSelection::init() {
  if (!loadAd::init()) return false;
  eng::TextureCache::instance().removeAllTextures();
  for (const Board& board : kBoards) eng::store().setBool(board.key, true);

  swallowTouches(
      this, [this](eng::Touch& touch) { return onTouchBegan(touch); },
      [this](eng::Touch& touch) { touchSparkle->setPosition(convertToNodeSpace(touch.location())); },
      [this](eng::Touch&) { touchSparkle->stopSystem(); });

  panelCloseArmed = false;
  for (bool& armed : boardArmed) armed = false;

  touchSparkle = eng::ParticleSystem::create(kSparkleFile);
  touchSparkle->setName("touchSparkle");
  selectionRoot = eng::loadSceneFile(kSelectionFile);
  selectionTimeline = eng::Timeline::load(kSelectionFile);
  homeButton = selectionRoot->need("home");
  for (int i = 0; i < 4; ++i) {
    boards[i] = selectionRoot->need(kBoards[i].node);
    faces[i] = boards[i]->need(kBoards[i].face);
    faceTimelines[i] = eng::Timeline::load(kBoards[i].faceTimeline);
  }
  panelClose = selectionRoot->need("cross");
  activityButtons.clear();
  for (const Activity& activity : kActivities) activityButtons.push_back(selectionRoot->need(activity.node));
  basket = selectionRoot->need("tokri");

  struct Character {
    eng::Node** node;
    std::unique_ptr<eng::Timeline>* timeline;
    const char* name;
    const char* file;
  };
  const Character characters[] = {
      {&cashierGirl, &cashierGirlTimeline, "cash_counter_girl", "girl2_selection.csb"},
      {&walkingBoy, &walkingBoyTimeline, "walking_boy", "boy2_selection.csb"},
      {&cafeBoy, &cafeBoyTimeline, "cafyboy", "boy1_selection.csb"},
      {&cakeGirl, &cakeGirlTimeline, "cake_girl", "girl1_selection.csb"},
      {&car, &carTimeline, "car", "car.csb"},
  };
  for (const Character& c : characters) {
    *c.node = selectionRoot->need(c.name);
    *c.timeline = eng::Timeline::load(c.file);
    (*c.timeline)->runOn(*c.node);
  }

  if (!eng::store().getBool(keys::unityAdHaveSceen, true)) {
    cashLock = eng::Sprite::create(kLockImage);
    cashLock->setName("cashLock");
    cashLock->setPosition(activityButton("cash_btn")->position());
    selectionRoot->addChild(cashLock);
    collectData();
    schedule(kPollKey, kPollSeconds, [this](float) { collectData(); });
  }
  return true;
}

// Called at once and then by the poll, both just in the branch of init() that creates cashLock.
// Elsewhere the pointer is still null, and a watched video would make the code below dereference
// it.
void GamePlaySceneSelection::collectData() {
  eng::Store& store = eng::store();
  store.getBool(keys::unityAdLoaded, false);
  for (int n : keys::rewardedVideoNumbers)
    store.getBool(keys::videoViewedPrefix + std::to_string(n) + keys::videoViewedSuffix, false);
  videoWatched = store.getBool(keys::video10Viewed, false);
  if (videoWatched) {
    cashLock->setVisible(false);
    unschedule(kPollKey);
  }
}

void GamePlaySceneSelection::onEnterStage() {
  loadAd::onEnterStage();
  addChild(selectionRoot, 0);
  addSoundButton(kSoundButtonAt, this);
  touchSparkle->setPosition(kSparkleAt);
  addChild(touchSparkle, kSparkleZ);
  // Keeps the sparkle quiet until onTouchBegan() restarts it under a finger.
  touchSparkle->stopSystem();
  selectionTimeline->runOn(selectionRoot);
  // The timelines are bound here, ahead of onEntered(), whose timed steps play them.
  for (int i = 0; i < 4; ++i) faceTimelines[i]->runOn(faces[i]);
  if (exitMenu* exit = exitMenu::createExitMenu(nullptr, this)) {
    exit->setGlobalZOrder(kExitLayerGlobalZ);
    addChild(exit, kExitLayerZ);
  }
}

void GamePlaySceneSelection::onEntered() {
  loadAd::onEntered();
  stopAllEffect();
  startStreet();
}

// Two timetables and four moves start together, so their times share one origin. The timetables
// run on this layer and the moves on the boy and the basket, so stopAllActions() on the layer is
// aimed at the steps alone.
void GamePlaySceneSelection::startStreet() {
  runAction(eng::at({
      {kPanelOpensAt,
       [this] {
         for (auto& face : faceTimelines) face->play("ani1", true);
         armPanel();
         carTimeline->play("moving", true);
         cakeGirlTimeline->play("ani1", true);
       }},
      {kCafeBoyAt, [this] { cafeBoyTimeline->play("ani1", true); }},
      {kCashierGirlAt, [this] { cashierGirlTimeline->play("ani1", true); }},
  }));
  runAction(eng::at({
      {0, [this] { walkingBoyTimeline->play("walkStart", false); }},
      {kWalkingAt, [this] { walkingBoyTimeline->play("walking", true); }},
      {kStandAt,
       [this] {
         walkingBoyTimeline->gotoFrameAndPause(kStandFrame);
         walkingBoyTimeline->play("ani2", true);
       }},
  }));
  // The scene file puts the node at the first target, so the first move adds nothing and the
  // second the whole way: 1020.23 to 220.23 across and 408.72 to 478.72 up for the boy.
  for (const eng::Vec2& target : kBoyTargets) walkingBoy->runAction(eng::moveTo(kWalkSeconds, target));
  for (const eng::Vec2& target : kBasketTargets) basket->runAction(eng::moveTo(kWalkSeconds, target));
}

// The panel shows and every board and the close button answer.
void GamePlaySceneSelection::armPanel() {
  selectionTimeline->play("charSelection", true);
  panelCloseArmed = true;
  for (bool& armed : boardArmed) armed = true;
}

// ---- touches

bool GamePlaySceneSelection::onTouchBegan(eng::Touch& touch) {
  eng::Vec2 p = touch.location();
  touchSparkle->setPosition(convertToNodeSpace(p));
  touchSparkle->resetSystem();
  // Home is tested before the others and does not end the testing.
  if (hits(homeButton, p)) leaveTo("MainMenu", Interstitial::None);
  touchControls(p);
  return true;
}

bool GamePlaySceneSelection::touchControls(eng::Vec2 p) {
  for (int i = 0; i < 4; ++i) {
    if (boardArmed[i] && hits(boards[i], p)) {
      chooseCharacter(i);
      return true;
    }
  }
  for (size_t i = 0; i < activityButtons.size(); ++i) {
    if (hits(activityButtons[i], p)) {
      openActivity(kActivities[i]);
      return true;
    }
  }
  if (!panelCloseArmed || !hits(panelClose, p)) return false;
  closePanel();
  return true;
}

void GamePlaySceneSelection::openActivity(const Activity& activity) {
  switch (activity.gate) {
    case Gate::None:
      leaveTo(activity.scene, activity.ad, activity.soundFirst);
      break;
    case Gate::ChosenCharacter:
      openDressUp(activity);
      break;
    case Gate::RewardedVideo:
      openCashCounter(activity);
      break;
  }
}

eng::Node* GamePlaySceneSelection::activityButton(const char* node) const {
  for (size_t i = 0; i < activityButtons.size(); ++i)
    if (std::string_view(kActivities[i].node) == node) return activityButtons[i];
  return nullptr;
}

void GamePlaySceneSelection::chooseCharacter(int board) {
  // Drops the street steps still waiting. The effects are stopped before the selection sound
  // starts, as the other order would cut that sound off.
  stopAllActions();
  stopAllEffect();
  playEffect(kSelectionSound, false);
  // With the boards disarmed, a second tap can't clear another key. openDressUp() arms them again
  // just while no key reads false, so one choice holds for the life of the scene.
  for (bool& armed : boardArmed) armed = false;
  selectionTimeline->gotoFrameAndPause(0);
  panelCloseArmed = false;
  eng::store().setBool(kBoards[board].key, false);
}

// With no character chosen yet the scene stays and offers the panel again.
void GamePlaySceneSelection::openDressUp(const Activity& activity) {
  int chosen = chosenBoard();
  if (chosen < 0) {
    playEffect(kSelectionSound, false);
    armPanel();
    return;
  }
  leaveTo(kBoards[chosen].dressUp, activity.ad, activity.soundFirst);
}

void GamePlaySceneSelection::openCashCounter(const Activity& activity) {
  if (!videoWatched && !eng::store().getBool(keys::unityAdHaveSceen, false)) {
    eng::store().setBool(keys::unityAdHaveSceen, true);
    SendMessageWithParams(msg::callUnityAd10, nullptr);
    return;
  }
  leaveTo(activity.scene, activity.ad, activity.soundFirst);
}

void GamePlaySceneSelection::closePanel() {
  stopAllActions();
  stopAllEffect();
  panelCloseArmed = false;
  playEffect(kSelectionSound, false);
  selectionTimeline->gotoFrameAndPause(0);
}

// Every listener of the dispatcher goes at once, so no second tap acts during the fade. The next scene is
// built only after that, so its own listeners stay.
void GamePlaySceneSelection::leaveTo(const char* scene, Interstitial interstitial, bool soundFirst) {
  if (soundFirst) playEffect(kSelectionSound, false);
  eng::director().dispatcher().removeAllListeners();
  stopAllActions();
  stopAllEffect();
  if (!soundFirst) playEffect(kSelectionSound, false);
  if (interstitial == Interstitial::BeforeLeaving) loadInterAd(this, nullptr);
  runScene(scene);
  if (interstitial == Interstitial::AfterLeaving) loadInterAd(this, nullptr);
}
