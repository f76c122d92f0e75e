#include "scenes/market/GamePlaySceneShopping.h"

#include <string>

#include "engine/action.h"
#include "engine/log.h"
#include "scenes/cakemaking/GamePlaySceneCakeMaking.h"
#include "scenes/market/MarketTables.h"
#include "scenes/selection/GamePlaySceneSelection.h"

using namespace market;
using eng::at;
using eng::Node;
using eng::Vec2;

namespace {

const FrameConfig kFrame = {
    "popUp1",
    "popUp/4.png",
    "sounds/popups/market-cleaning/boy-popup.mp3",
    "sounds/popups/market-cleaning/girl-popup.mp3",
    /*buttonSprites=*/false,
    /*hasNext=*/true,
    /*hasCamera=*/false,
    /*hintHand=*/true,
    /*soundButtonAt=*/{35, 90},
    /*exitLayerZ=*/30,
    /*explosionZ=*/6,
    /*eyeFollow=*/true,
    /*eyeFactorBegan=*/-3,
    /*eyeFactorMoved=*/3,
    /*cardZOrderStepOnSave=*/false,
    /*homeStoresPaymentRecived=*/true,
    /*leaveDisablesTouch=*/false,
    /*nextInterstitial=*/true,
    /*hideOnCapture=*/nullptr,
    &GamePlaySceneSelection::createScene,
    &GamePlaySceneCakeMaking::createScene,
};

// Opening, after the intro popup's 4.333 s: times from the start of the whole opening sequence.
constexpr double kIntroSeconds = 4.333;
constexpr double kShopkeeperIdleAt = 5.333, kFirstHintAt = 5.833, kBinStageOpensAt = 6.833;
// Bin stage end, from the fourth throw.
constexpr double kBinGoesAt = 1.2, kToolsComeAt = 2.3, kWebStageOpensAt = 3.5;
// Web and water ends, from the end of the stage.
constexpr double kToolHomeScaleAt = 0.4, kWaterStageOpensAt = 1.4, kFruitTrolleyAt = 1.4;
constexpr double kShelfStageOpensAt = 4.233;
// Throws, placings and gives, from the drop.
constexpr double kThrowDropAt = 0.4, kBinDownAt = 0.6, kBinUpAt = 0.8, kThrowDoneAt = 1.0;
constexpr double kSecondMoveAt = 0.4, kLandedSoundsAt = 1.4, kCustomerRelaxesAt = 3.5666;
// Shelf end and customer completions, from the last drop.
constexpr double kCustomerComesAt = 1.0, kCustomerReadyAt = 3.333;
constexpr double kCustomerLeavesAt = 4.0, kSecondArrivesAt = 7.333, kSecondReadyAt = 9.666;

constexpr int kPickedZ = 1, kAboveZ = 2, kToolZ = 3, kDrawnHandZ = 5, kShelvedZ = 0, kBinReturnZ = 0;
constexpr int kFruitReturnZ = 1;
constexpr int kItemReturnTag = 0x5e1f;  // the slide back of a customer item, stopped when it is picked again

constexpr const char* kListLineNames[] = {"one", "two", "three"};

eng::ParticleSystem* particleNamed(Node* root, const std::string& name) {
  Node* node = root->need(name);
  auto* system = dynamic_cast<eng::ParticleSystem*>(node);
  if (!system && !node->isStandIn())
    eng::log("shopping.csb: node \"%s\" is not a particle system", name.c_str());
  return system;
}

void stop(eng::ParticleSystem* system) {
  if (system) system->stopSystem();
}

void restart(eng::ParticleSystem* system) {
  if (system) system->resetSystem();
}

void setZ(std::initializer_list<Node*> nodes, int z) {
  for (Node* node : nodes) node->setLocalZOrder(z);
}

// Runs a step table on `on`: the steps at time 0 at once (their moves start with this frame, as the
// steps after them count from it), the later ones as timed steps.
void runTimed(Node* on, std::vector<eng::TimedStep> steps) {
  std::vector<eng::TimedStep> later;
  for (eng::TimedStep& step : steps) {
    if (step.at <= 0) {
      step.fn();
    } else {
      later.push_back(std::move(step));
    }
  }
  if (!later.empty()) on->runAction(at(std::move(later)));
}

}  // namespace

eng::Scene* GamePlaySceneShopping::createScene() { return createSceneWith<GamePlaySceneShopping>(); }

GamePlaySceneShopping* GamePlaySceneShopping::create() { return createLayer<GamePlaySceneShopping>(); }

GamePlaySceneShopping::GamePlaySceneShopping() : frame(this, kFrame) {}

// ---- building

bool GamePlaySceneShopping::init() {
  if (!loadAd::init()) return false;
  frame.prepareLayer([this](eng::Touch& t) { return touchBegan(t); },
                     [this](eng::Touch& t) { touchMoved(t); }, [this](eng::Touch& t) { touchEnded(t); });
  root = frame.loadRoot("shopping.csb");
  shoppingTimeline = eng::Timeline::load("shopping.csb");
  lookUpNodes();
  frame.build(root, girl);
  frame.runIntroTimelines();
  return true;
}

void GamePlaySceneShopping::lookUpNodes() {
  for (int i = 0; i < 4; ++i) circles[i] = particleNamed(root, "circle" + std::to_string(i + 1));
  for (int i = 0; i < 2; ++i) bubbles[i] = particleNamed(root, "bubble" + std::to_string(i + 1));
  girl = root->need("girl");
  girlTimeline = eng::Timeline::load("girl2ForShopping.csb");
  for (int n = 0; n < kBinItems; ++n) {
    std::string number = std::to_string(n + 1);
    binItems[n] = root->need("fruit" + number);
    fruits[n] = root->need("fruitN" + number);
    slots[n] = root->need("dummy" + number);
  }
  dustBin = root->need("dustBin");
  dustBinFront = root->need("dusrBin1");
  shelfPart = root->need("shelfPart");
  toolPads[kWiper] = root->need("btn1");
  toolPads[kTowel] = root->need(" btn2");
  for (int t = 0; t < kTools; ++t) {
    tools[t] = root->need(kToolTable[t].node);
    for (int d = 0; d < 2; ++d) {
      dirt[t][d] = root->need(kToolTable[t].dirt[d]);
      toolParticles[t][d] = particleNamed(root, kToolTable[t].particles[d]);
    }
  }
  waterArea = root->need("waterDummyy");
  fruitTrolley = root->need("trali");
  fruitTrolleyFront = root->need("trali1");
  lookUpCustomers();
  shoppingList = root->need("popUp");
  for (int i = 0; i < 3; ++i) {
    Node* line = shoppingList->need(kListLineNames[i]);
    listLines[i] = dynamic_cast<eng::Sprite*>(line);
    if (!listLines[i] && !line->isStandIn())
      eng::log("shopping.csb: list line \"%s\" is not a sprite", kListLineNames[i]);
  }
  indicationHand = root->need("hand");
}

void GamePlaySceneShopping::lookUpCustomers() {
  for (int c = 0; c < kCustomers; ++c) {
    const market::Customer& info = kCustomerTable[c];
    Customer& customer = customers[c];
    customer.node = root->need(info.node);
    customer.timeline = eng::Timeline::load(info.timeline);
    customer.trolley = root->need(info.trolley);
    customer.target = root->need(info.target);
    for (int a = 0; a < kAreasPerCustomer; ++a)
      customer.areas[a] = root->need(info.areaPrefix + std::to_string(a + 1));
    for (int k = 0; k < kItemsPerCustomer; ++k) {
      customer.items[k] = root->need(info.itemPrefix + std::to_string(k + 1));
      customer.items[k]->setVisible(false);
    }
  }
}

// ---- entering the stage

void GamePlaySceneShopping::onEnterStage() {
  loadAd::onEnterStage();
  playbackGroundMusic("bg.mp3");
  frame.addRoot(0);
  frame.addSoundButton();
  frame.addParticles();
  shoppingTimeline->runOn(root);
  girlTimeline->runOn(girl);
  setZ({toolPads[kWiper], toolPads[kTowel], tools[kTowel]}, kToolZ);
  for (eng::ParticleSystem* system : circles) stop(system);
  for (eng::ParticleSystem* system : bubbles) stop(system);
  for (Customer& customer : customers) customer.timeline->runOn(customer.node);
  shoppingList->setVisible(false);
  indicationHand->setLocalZOrder(kDrawnHandZ);
  frame.setPopupTitle();
  frame.addHintHand();
  frame.addExitLayer();
}

void GamePlaySceneShopping::onEntered() {
  loadAd::onEntered();
  stopAllEffect();
  runAction(eng::seq(frame.introAction([this] {
    playEffect("sounds/collection/speaking/start.mp3", false);
    girlTimeline->play("walking", true);
    shoppingTimeline->play("dustBinCome", false);
  }),
                     openingSteps()));
}

// What follows the intro popup; its times are counted from the start of the opening.
eng::ActionPtr GamePlaySceneShopping::openingSteps() {
  return at({
      {kShopkeeperIdleAt - kIntroSeconds, [this] { girlTimeline->play("ani1", true); }},
      {kFirstHintAt - kIntroSeconds,
       [this] {
         shoppingTimeline->play("indication", false);
         playEffect("sounds/shopping/speaking/when-see-smelly-items.mp3", false);
       }},
      {kBinStageOpensAt - kIntroSeconds,
       [this] {
         for (bool& enabled : binItemEnabled) enabled = true;
       }},
  });
}

// ---- touch routing

Vec2 GamePlaySceneShopping::toRoot(Vec2 p) const { return root->convertToNodeSpace(convertToWorldSpace(p)); }

bool GamePlaySceneShopping::touchBegan(eng::Touch& touch) {
  if (!isSceneTouchEnable()) return false;
  Vec2 p = convertToNodeSpace(touch.location());
  frame.eyeFollow(kFrame.eyeFactorBegan, p);
  frame.burstAt(p);
  if (frame.tryHome(p) || frame.tryNext(p)) return false;
  for (int n = 0; n < kBinItems; ++n) pickUpBinItem(n, p);
  for (int t = 0; t < kTools; ++t) pickUpTool(t, p);
  if (!pickUpFruit(p)) pickUpCustomerItem(p);
  return true;
}

void GamePlaySceneShopping::touchMoved(eng::Touch& touch) {
  Vec2 p = convertToNodeSpace(touch.location());
  frame.burstMove(p);
  frame.eyeFollow(kFrame.eyeFactorMoved, p);
  for (int n = 0; n < kBinItems; ++n) dragBinItem(n, p);
  for (int t = 0; t < kTools; ++t) dragTool(t, p);
  for (int n = 0; n < kFruits; ++n) dragFruit(n, p);
  for (int c = 0; c < kCustomers; ++c) {
    for (int k = 0; k < kItemsPerCustomer; ++k) dragCustomerItem(c, k, p);
  }
}

void GamePlaySceneShopping::touchEnded(eng::Touch&) {
  frame.burstStop();
  frame.eyesBack();
  for (int n = 0; n < kBinItems; ++n) releaseBinItem(n);
  for (int t = 0; t < kTools; ++t) releaseTool(t);
  for (int n = 0; n < kFruits; ++n) releaseFruit(n);
  for (int c = 0; c < kCustomers; ++c) {
    for (int k = 0; k < kItemsPerCustomer; ++k) releaseCustomerItem(c, k);
  }
}

void GamePlaySceneShopping::explode() { frame.explosion->resetSystem(); }

void GamePlaySceneShopping::playSounds(const char* const* sounds, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (sounds[i]) playEffect(sounds[i], false);
  }
}

// ---- bin stage

void GamePlaySceneShopping::pickUpBinItem(int n, Vec2 p) {
  if (!binItemEnabled[n] || !hits(binItems[n], p)) return;
  playEffect(kSelectionSound, false);
  binItemDragged[n] = true;
  Node* spiders[] = {dirt[kWiper][0], dirt[kWiper][1]};
  setZ({shelfPart, spiders[0], spiders[1], girl, dustBin, binItems[n]}, kPickedZ);
  dustBinFront->setLocalZOrder(kAboveZ);
}

void GamePlaySceneShopping::dragBinItem(int n, Vec2 p) {
  if (!binItemEnabled[n] || !binItemDragged[n]) return;
  binItems[n]->setPosition(toRoot(p));
  frame.burstStop();
  if (binItems[n]->boundingBox().intersects(dustBin->boundingBox())) throwBinItem(n);
}

void GamePlaySceneShopping::throwBinItem(int n) {
  using eng::moveTo;
  using eng::rotateBy;
  using eng::spawn;
  binItemDragged[n] = binItemEnabled[n] = false;
  ++binnedCount;
  Node* item = binItems[n];
  runTimed(this, {
                     {0,
                      [item] {
                        item->runAction(spawn(moveTo(kThrowLiftSeconds, kThrowLift),
                                              rotateBy(kThrowLiftSeconds, kThrowTurnDegrees)));
                      }},
                     {kThrowDropAt,
                      [item] {
                        item->runAction(spawn(moveTo(kThrowDropSeconds, kThrowInBin),
                                              rotateBy(kThrowDropSeconds, kThrowTurnDegrees)));
                      }},
                     {kBinDownAt, [this] { bounceBin(-kBinBounce); }},
                     {kBinUpAt, [this] { bounceBin(kBinBounce); }},
                     {kThrowDoneAt,
                      [this, n, item] {
                        item->setVisible(false);
                        playSounds(kBinItemTable[n].sounds.data(), kBinItemTable[n].sounds.size());
                        if (kBinItemTable[n].explodes) explode();
                      }},
                 });
  if (binnedCount == kBinItems) {
    binnedCount = kBinItems + 1;
    endBinStage();
  }
}

void GamePlaySceneShopping::bounceBin(float dy) {
  for (Node* part : {dustBin, dustBinFront}) part->runAction(eng::moveBy(kBinBounceSeconds, {0, dy}));
}

void GamePlaySceneShopping::endBinStage() {
  runAction(at({
      {kBinGoesAt, [this] { shoppingTimeline->play("basketGoesOut", false); }},
      {kToolsComeAt,
       [this] {
         setZ({toolPads[kWiper], tools[kWiper]}, kToolZ);
         setZ({toolPads[kTowel], tools[kTowel]}, kToolZ);
         shoppingTimeline->play("btnsCome", false);
       }},
      {kWebStageOpensAt,
       [this] {
         wiperEnabled = true;
         startToolPulse(kWiper);
       }},
  }));
}

void GamePlaySceneShopping::releaseBinItem(int n) {
  if (!binItemDragged[n]) return;
  stopAllEffect();
  binItemDragged[n] = false;
  Node* item = binItems[n];
  item->runAction(eng::seq(eng::moveTo(kBinReturnSeconds, kBinItemTable[n].home),
                           eng::call([item] { item->setLocalZOrder(kBinReturnZ); })));
}

// ---- webs and water

void GamePlaySceneShopping::startToolPulse(int t) {
  const Tool& tool = kToolTable[t];
  scaleUpDown(tools[t], tool.pulseSeconds, tool.pulseA, tool.pulseB);
}

void GamePlaySceneShopping::stopToolParticles(int t) {
  for (eng::ParticleSystem* system : toolParticles[t]) stop(system);
}

void GamePlaySceneShopping::pickUpTool(int t, Vec2 p) {
  if (!toolEnabled(t) || !hits(tools[t], p)) return;
  playEffect(kSelectionSound, false);
  toolDragged(t) = true;
  for (eng::ParticleSystem* system : toolParticles[t]) {
    if (system) system->setLocalZOrder(kPickedZ);
  }
  tools[t]->stopAllActions();
  tools[t]->setScale(1);
  if (t == kTowel) tools[t]->setLocalZOrder(kToolZ);
  for (int d = 0; d < 2; ++d) {
    if (dirt[t][d]->opacity() != 0) restart(toolParticles[t][d]);
  }
}

bool GamePlaySceneShopping::toolOnDirt(int t, Vec2 p) const {
  if (kToolTable[t].onDirtByBox) return tools[t]->boundingBox().intersects(waterArea->boundingBox());
  return hits(dirt[t][0], p) || hits(dirt[t][1], p);
}

void GamePlaySceneShopping::dragTool(int t, Vec2 p) {
  if (!toolEnabled(t) || !toolDragged(t)) return;
  tools[t]->setPosition(toRoot(p));
  tools[t]->setScale(1);
  frame.burstStop();
  if (!toolOnDirt(t, p)) return;
  stopToolParticles(t);
  tools[t]->setScale(1);
  if (!cleaningSoundOn) {
    cleaningSoundOn = true;
    playEffect(kToolTable[t].loopSound, true);
  }
  if (kToolTable[t].bubbles) {
    for (eng::ParticleSystem* system : bubbles) {
      if (system && !system->isActive()) system->resetSystem();
    }
  }
  if (dirt[t][0]->opacity() < kDirtEndsBelow) {
    endCleaning(t);
  } else {
    wipe(t);
  }
}

// Each wipe fades both dirt nodes by one; one that is already gone stays gone (a plain byte decrement would
// wrap it round to 255 and bring it back).
void GamePlaySceneShopping::wipe(int t) {
  for (Node* spot : dirt[t]) {
    if (spot->opacity() > 0) spot->setOpacity(static_cast<uint8_t>(spot->opacity() - 1));
  }
}

void GamePlaySceneShopping::endCleaning(int t) {
  stopAllEffect();
  cleaningSoundOn = false;
  for (Node* spot : dirt[t]) spot->setOpacity(0);
  for (eng::ParticleSystem* system : bubbles) stop(system);
  playEffect(kCompletionSound, false);
  playEffect(kToolTable[t].doneVoice, false);
  explode();
  toolEnabled(t) = toolDragged(t) = false;
  runTimed(tools[t], afterCleaning(t));
}

std::vector<eng::TimedStep> GamePlaySceneShopping::afterCleaning(int t) {
  Node* tool = tools[t];
  const Tool& info = kToolTable[t];
  std::vector<eng::TimedStep> steps = {
      {0,
       [this, t, tool, &info] {
         if (t == kWiper) playEffect("sounds/shopping/speaking/water-clean.mp3", false);
         tool->runAction(eng::moveTo(kToolHomeSeconds, info.home));
       }},
      {kToolHomeScaleAt, [tool, &info] { tool->setScale(info.homeScale.x, info.homeScale.y); }},
  };
  if (t == kWiper) {
    steps.push_back({kWaterStageOpensAt, [this] {
                       towelEnabled = true;
                       startToolPulse(kTowel);
                     }});
    return steps;
  }
  steps.push_back({kFruitTrolleyAt, [this] {
                     setZ({fruitTrolley, fruits[0], fruits[1], fruits[2], fruits[3]}, kPickedZ);
                     fruitTrolleyFront->setLocalZOrder(kAboveZ);
                     shoppingTimeline->play("btnsGo", false);
                   }});
  steps.push_back({kShelfStageOpensAt, [this] {
                     shoppingTimeline->play("indication2", false);
                     for (bool& enabled : shelfFruitEnabled) enabled = true;
                   }});
  return steps;
}

void GamePlaySceneShopping::releaseTool(int t) {
  if (!toolDragged(t)) return;
  stopAllEffect();
  stopToolParticles(t);
  if (kToolTable[t].bubbles) {
    for (eng::ParticleSystem* system : bubbles) stop(system);
  }
  cleaningSoundOn = false;
  toolDragged(t) = false;
  Node* tool = tools[t];
  const Tool& info = kToolTable[t];
  tool->runAction(eng::seq(eng::moveTo(kToolHomeSeconds, info.home),
                           eng::call([tool, &info] { tool->setScale(info.homeScale.x, info.homeScale.y); }),
                           eng::delay(kToolRestSeconds), eng::call([this, t] { startToolPulse(t); })));
}

// ---- shelves

bool GamePlaySceneShopping::pickUpFruit(Vec2 p) {
  for (int n = 0; n < kFruits; ++n) {
    if (!shelfFruitEnabled[n] || !hits(fruits[n], p)) continue;
    playEffect(kSelectionSound, false);
    shelfFruitDragged[n] = true;
    setZ({shelfPart, girl, fruitTrolley, fruits[n]}, kPickedZ);
    fruitTrolleyFront->setLocalZOrder(kAboveZ);
    return true;
  }
  return false;
}

void GamePlaySceneShopping::dragFruit(int n, Vec2 p) {
  if (!shelfFruitEnabled[n] || !shelfFruitDragged[n]) return;
  fruits[n]->setPosition(toRoot(p));
  frame.burstStop();
  frame.hand->setVisible(true);
  frame.hand->setPosition(kFruitTable[n].hint);
  if (fruits[n]->boundingBox().intersects(slots[n]->boundingBox())) placeFruit(n);
}

void GamePlaySceneShopping::placeFruit(int n) {
  ++shelvedCount;
  frame.hand->setVisible(false);
  shelfFruitDragged[n] = shelfFruitEnabled[n] = false;
  Node* fruit = fruits[n];
  const Fruit& info = kFruitTable[n];
  runTimed(this, {
                     {0, [fruit, &info] { fruit->runAction(eng::moveTo(kFruitLiftSeconds, info.lift)); }},
                     {kSecondMoveAt,
                      [fruit, &info] {
                        fruit->setLocalZOrder(kShelvedZ);
                        fruit->runAction(eng::moveTo(kFruitShelfSeconds, info.shelf));
                      }},
                     {kLandedSoundsAt,
                      [this, &info] {
                        playEffect("sounds/shopping/fruit-on-ri8-place.mp3", false);
                        playEffect(info.secondSound, false);
                      }},
                 });
  if (shelvedCount == kFruits) {
    shelvedCount = kFruits + 1;
    endShelfStage(n);
  }
}

void GamePlaySceneShopping::greetFirstCustomer() {
  customers[0].timeline->play("breathing", true);
  shoppingList->setVisible(true);
}

void GamePlaySceneShopping::endShelfStage(int lastFruit) {
  const ShelfEnding& ending = kShelfEndings[lastFruit];
  runAction(at({
      {kCustomerComesAt,
       [this, &ending] {
         openCustomer(0);
         if (ending.walkIn) customers[0].timeline->play("walk2", true);
         if (ending.trolleyOut) shoppingTimeline->play("traliMoveOut", false);
         if (ending.listAtOnce) greetFirstCustomer();
       }},
      {kCustomerReadyAt,
       [this, &ending] {
         if (!ending.listAtOnce) greetFirstCustomer();
         shoppingTimeline->play("indication3", false);
         if (ending.servingVoice) playEffect("sounds/shopping/speaking/customers-serving-start.mp3", false);
       }},
  }));
}

void GamePlaySceneShopping::releaseFruit(int n) {
  if (!shelfFruitDragged[n]) return;
  stopAllEffect();
  frame.hand->setVisible(false);
  shelfFruitDragged[n] = false;
  Node* fruit = fruits[n];
  fruit->runAction(eng::seq(eng::moveTo(kFruitReturnSeconds, kFruitTable[n].home),
                            eng::call([fruit] { fruit->setLocalZOrder(kFruitReturnZ); })));
}

// ---- serving the customers

// The explosion, the customer's pieces raised above the shelf, and the first item of each kind available.
void GamePlaySceneShopping::openCustomer(int c) {
  explode();
  Customer& customer = customers[c];
  setZ({customer.trolley, shoppingList, customer.node}, kPickedZ);
  for (Node* item : customer.items) item->setLocalZOrder(kPickedZ);
  customer.target->setLocalZOrder(kAboveZ);
  for (int k : kCustomerTable[c].firstItems) itemEnabled(c)[k] = true;
}

// Within one touch area only the lowest available item comes out; the first hit ends the search.
void GamePlaySceneShopping::pickUpCustomerItem(Vec2 p) {
  for (int c = 0; c < kCustomers; ++c) {
    Customer& customer = customers[c];
    for (int k = 0; k < kItemsPerCustomer; ++k) {
      if (!itemEnabled(c)[k] || !hits(customer.areas[kCustomerItems[c][k].area], p)) continue;
      Node* item = customer.items[k];
      playEffect(kSelectionSound, false);
      itemDragged(c)[k] = true;
      // A slide back still under way would hide the item in the child's hand when it arrives.
      item->stopActionByTag(kItemReturnTag);
      item->setVisible(true);
      setZ({shelfPart, customer.node, customer.trolley, item}, kPickedZ);
      customer.target->setLocalZOrder(kAboveZ);
      return;
    }
  }
}

void GamePlaySceneShopping::dragCustomerItem(int c, int k, Vec2 p) {
  if (!itemEnabled(c)[k] || !itemDragged(c)[k]) return;
  Node* item = customers[c].items[k];
  item->setPosition(toRoot(p));
  frame.burstStop();
  if (item->boundingBox().intersects(customers[c].target->boundingBox())) giveItem(c, k);
}

void GamePlaySceneShopping::setListLine(int line, const char* image) {
  if (listLines[line]) listLines[line]->setTexture(image);
}

void GamePlaySceneShopping::giveItem(int c, int k) {
  const CustomerItem& info = kCustomerItems[c][k];
  ++servedCount(c);
  setListLine(info.line, info.lineImage);
  itemDragged(c)[k] = itemEnabled(c)[k] = false;
  Node* item = customers[c].items[k];
  eng::Timeline* mood = customers[c].timeline.get();
  auto unlock = [this, c, &info] {
    if (info.unlocks >= 0) itemEnabled(c)[info.unlocks] = true;
  };
  runTimed(this, {
                     {0, [item, &info] { item->runAction(eng::moveTo(kGiveLiftSeconds, info.lift)); }},
                     {kSecondMoveAt,
                      [item, &info] { item->runAction(eng::moveTo(kGiveDropSeconds, info.inTrolley)); }},
                     {kLandedSoundsAt,
                      [this, mood, &info, unlock] {
                        playSounds(info.sounds.data(), info.sounds.size());
                        if (info.unlockAt == kSoonUnlock) unlock();
                        mood->play("express_0", true);
                      }},
                     {kCustomerRelaxesAt,
                      [mood, &info, unlock] {
                        mood->play("breathing", true);
                        if (info.unlockAt == kLateUnlock) unlock();
                      }},
                 });
  if (servedCount(c) < kItemsPerCustomer) return;
  if (c == 0) {
    firstCustomerCount = kItemsPerCustomer + 1;
    completeFirstCustomer(k);
  } else {
    secondCustomerCount = 0;
    completeSecondCustomer(k);
  }
}

void GamePlaySceneShopping::completeFirstCustomer(int sixth) {
  Finale finale = kCustomerItems[0][sixth].finale;
  runAction(at({
      {kCustomerLeavesAt,
       [this] {
         openCustomer(1);
         customers[0].timeline->play("walk2", true);
         shoppingList->setVisible(false);
         shoppingTimeline->play("customerOut", false);
       }},
      {kSecondArrivesAt,
       [this, finale] {
         customers[1].timeline->play("walk2", finale != Finale::WalkOnce);
         shoppingTimeline->play("traliCome2", false);
       }},
      {kSecondReadyAt,
       [this, finale] {
         for (int line = 0; line < 3; ++line) setListLine(line, kFreshList[line]);
         customers[1].timeline->play("breathing", true);
         shoppingList->setVisible(true);
         if (finale == Finale::ServingVoice)
           playEffect("sounds/shopping/speaking/2nd-customer-serving.mp3", false);
       }},
  }));
}

void GamePlaySceneShopping::completeSecondCustomer(int sixth) {
  Finale finale = kCustomerItems[1][sixth].finale;
  runAction(at({
      {kCustomerLeavesAt,
       [this, finale] {
         customers[1].timeline->play("walk2", true);
         shoppingList->setVisible(false);
         shakeNode(frame.next, 7, 0, 0.5f);
         shoppingTimeline->play("traliMoveout2", false);
         if (finale == Finale::EasedShake) shakeNodeEase(frame.next, 10, 5, 0.5f);
       }},
  }));
}

void GamePlaySceneShopping::releaseCustomerItem(int c, int k) {
  if (!itemDragged(c)[k]) return;
  stopAllEffect();
  itemDragged(c)[k] = false;
  Node* item = customers[c].items[k];
  eng::ActionPtr back = eng::seq(eng::moveTo(kItemReturnSeconds, kCustomerItems[c][k].shelf), eng::hide());
  back->setTag(kItemReturnTag);
  item->runAction(std::move(back));
}
