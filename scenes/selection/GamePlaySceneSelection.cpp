#include "scenes/selection/GamePlaySceneSelection.h"

#include <string>

#include "base/exitMenu.h"
#include "base/keys.h"
#include "bridge/Messages.h"
#include "bridge/NDKHelper.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/draw/texture.h"
#include "engine/formats/scenefile.h"
#include "engine/services/store.h"
#include "scenes/cakedecorating/GamePlayScenePuzzle.h"
#include "scenes/cakemaking/GamePlaySceneCakeMaking.h"
#include "scenes/cashcounter/GamePlayScenePayment.h"
#include "scenes/dressup/GamePlaySceneDressUp.h"
#include "scenes/front/MainMenu.h"
#include "scenes/market/GamePlaySceneShopping.h"

namespace {
constexpr const char* kSelectionFile = "Selection.csb";
constexpr const char* kSelectionSound = "sounds/selection.mp3";
constexpr const char* kSparkleFile = "particles/tinyExp.plist";
constexpr const char* kLockImage = "lock.png";
constexpr const char* kPollKey = "collectDataKey";
constexpr float kPollSeconds = 0.2f;
constexpr eng::Vec2 kSoundButtonAt{465, 35};
constexpr eng::Vec2 kSparkleAt{480, 320};
constexpr int kSparkleZ = 6;
constexpr int kExitLayerZ = 30;
constexpr float kExitLayerGlobalZ = 10;

// The boards in panel order: the character each one stands for and that character's dress-up scene.
struct Board {
  const char* node;
  const char* face;
  const char* faceTimeline;
  const char* key;  // written false when the board is chosen
  eng::Scene* (*dressUp)();
};
const Board kBoards[4] = {
    {"board1", "face1", "boy1_Face.csb", keys::selecBoy1, &GamePlaySceneDressUp3::createScene},
    {"board2", "face2", "boy2_face.csb", keys::selecBoy2, &GamePlaySceneDressUp4::createScene},
    {"board3", "face3", "girl1_face.csb", keys::selecGirl1, &GamePlaySceneDressUp::createScene},
    {"board4", "face4", "girl2_face.csb", keys::selecGirl2, &GamePlaySceneDressUp2::createScene},
};

// Street life: seconds after the enter transition at which each character starts its loop "ani1".
constexpr double kPanelOpensAt = 1.0, kCafeBoyAt = 3.0, kCashierGirlAt = 5.0;

// The boy with the basket walks in from the right edge and stops in front of the shops. Both nodes get two
// moves at once, which add up; the scene file starts them at the first targets, so the path runs straight
// from the first target to the second.
constexpr float kWalkSeconds = 13.8333f;
constexpr double kWalkingAt = 0.8333, kStandAt = 13.8333;
constexpr int kStandFrame = 760;
constexpr eng::Vec2 kBoyTargets[2] = {{1020.23f, 408.72f}, {220.23f, 478.72f}};
constexpr eng::Vec2 kBasketTargets[2] = {{1073.97f, 364.16f}, {273.97f, 434.16f}};

bool hits(const eng::Node* node, eng::Vec2 world) {
  const eng::Node* parent = node->parent();
  return node->boundingBox().contains(parent ? parent->convertToNodeSpace(world) : world);
}

// The first character key that reads false (the chosen character), or -1.
int chosenBoard() {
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
  dressUpButton = selectionRoot->need("dressup_btn");
  cafeButton = selectionRoot->need("cafy_btn");
  cashButton = selectionRoot->need("cash_btn");
  cakeButton = selectionRoot->need("cake_btn");
  marketButton = selectionRoot->need("fruit_btn");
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
    cashLock->setPosition(cashButton->position());
    selectionRoot->addChild(cashLock);
    collectData();
    schedule(kPollKey, kPollSeconds, [this](float) { collectData(); });
  }
  return true;
}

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
  touchSparkle->stopSystem();
  selectionTimeline->runOn(selectionRoot);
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
  if (hits(homeButton, p)) leaveTo(&MainMenu::createScene, Interstitial::None);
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
  if (hits(dressUpButton, p)) {
    openDressUp();
  } else if (hits(cafeButton, p)) {
    leaveTo(&GamePlayScenePuzzle::createScene, Interstitial::BeforeLeaving);
  } else if (hits(cashButton, p)) {
    openCashCounter();
  } else if (hits(cakeButton, p)) {
    leaveTo(&GamePlaySceneCakeMaking::createScene, Interstitial::BeforeLeaving, true);
  } else if (hits(marketButton, p)) {
    leaveTo(&GamePlaySceneShopping::createScene, Interstitial::BeforeLeaving);
  } else if (panelCloseArmed && hits(panelClose, p)) {
    closePanel();
  } else {
    return false;
  }
  return true;
}

void GamePlaySceneSelection::chooseCharacter(int board) {
  stopAllActions();
  stopAllEffect();
  playEffect(kSelectionSound, false);
  for (bool& armed : boardArmed) armed = false;
  selectionTimeline->gotoFrameAndPause(0);
  panelCloseArmed = false;
  eng::store().setBool(kBoards[board].key, false);
}

// With no character chosen yet the scene stays and offers the panel again.
void GamePlaySceneSelection::openDressUp() {
  int chosen = chosenBoard();
  if (chosen < 0) {
    playEffect(kSelectionSound, false);
    armPanel();
    return;
  }
  leaveTo(kBoards[chosen].dressUp, Interstitial::AfterLeaving);
}

void GamePlaySceneSelection::openCashCounter() {
  if (!videoWatched && !eng::store().getBool(keys::unityAdHaveSceen, false)) {
    eng::store().setBool(keys::unityAdHaveSceen, true);
    SendMessageWithParams(msg::callUnityAd10, nullptr);
    return;
  }
  leaveTo(&GamePlayScenePayment::createScene, Interstitial::None);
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
void GamePlaySceneSelection::leaveTo(eng::Scene* (*scene)(), Interstitial interstitial, bool soundFirst) {
  if (soundFirst) playEffect(kSelectionSound, false);
  eng::director().dispatcher().removeAllListeners();
  stopAllActions();
  stopAllEffect();
  if (!soundFirst) playEffect(kSelectionSound, false);
  if (interstitial == Interstitial::BeforeLeaving) loadInterAd(this, nullptr);
  runScene(scene());
  if (interstitial == Interstitial::AfterLeaving) loadInterAd(this, nullptr);
}
