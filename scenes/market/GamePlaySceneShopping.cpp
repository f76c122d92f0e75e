/*
 * Runs the market scene as a set of draggable rows over the constant tables. Building loads the
 * scene file, looks up its nodes and then adds one row per bin item, tool, fruit and customer
 * item, whose callbacks call the stage methods. Touches are turned into layer coordinates and
 * passed to those rows, which decide on release between a drop and a slide home. A row must be
 * enabled before it can be picked, and the opening enables just the bin items. Row positions are
 * fixed by the order of adding, so that order is shared state too.
 */
#include "scenes/market/GamePlaySceneShopping.h"

#include <string>

#include "engine/core/action.h"
#include "engine/core/log.h"

using namespace market;
using eng::Node;
using eng::Vec2;

namespace {

// Designated initializers must keep the order in which FrameConfig declares its fields; fields
// left out here keep their defaults.
const FrameConfig kFrame = {
    .intro = {.popupNode = "popUp1",
              .popupTitle = "popUp/4.png",
              .boyVoice = "sounds/popups/market-cleaning/boy-popup.mp3",
              .girlVoice = "sounds/popups/market-cleaning/girl-popup.mp3"},
    .layout = {.soundButtonAt = {35, 90}},
    .exits = {.next = "GamePlaySceneCakeMaking", .nextInterstitial = true, .homeStoresPaymentRecived = true},
    .eyes = FrameEyes{.began = -3, .moved = 3},
};

// The order matters: CustomerItem::line uses 0, 1 and 2 as indices into these lines.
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

void setZ(std::initializer_list<Node*> nodes, int z) {
  for (Node* node : nodes) node->setLocalZOrder(z);
}

bool meets(const Node* a, const Node* b) { return a->boundingBox().intersects(b->boundingBox()); }

}  // namespace

eng::Scene* GamePlaySceneShopping::createScene() { return createSceneWith<GamePlaySceneShopping>(); }

GamePlaySceneShopping* GamePlaySceneShopping::create() { return createLayer<GamePlaySceneShopping>(); }

// The header declares frame before items, so frame is already constructed when items receives it;
// swapping the declarations would break this.
GamePlaySceneShopping::GamePlaySceneShopping() : frame(this, kFrame), items(frame) {}

// ---- building

bool GamePlaySceneShopping::init() {
  if (!loadAd::init()) return false;
  frame.prepareLayer([this](eng::Touch& t) { return touchBegan(t); },
                     [this](eng::Touch& t) { touchMoved(t); }, [this](eng::Touch& t) { touchEnded(t); });
  root = frame.loadRoot("shopping.csb");
  shoppingTimeline = eng::Timeline::load("shopping.csb");
  // Needs root from the lines above, and must come before the build, which takes girl, and before
  // the rows, which copy the node pointers.
  lookUpNodes();
  frame.build(root, girl);
  frame.runIntroTimelines();
  addRows();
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
  // The leading space is part of the name being looked up, so trimming it would ask for a
  // different node.
  toolPads[kTowel] = root->need(" btn2");
  for (int t = 0; t < kTools; ++t) {
    tools[t] = root->need(kToolTable[t].node);
    for (int d = 0; d < 2; ++d) {
      // Index d pairs each dirt node with its own particles, for example "spider2" with "circle4"
      // for the wiper.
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
    // The market:: prefix is needed because the class's nested Customer hides the table type of
    // the same name.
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
      // Customer items stay hidden on the shelf; a pick shows one, and its slide home ends by
      // hiding it again.
      customer.items[k]->setVisible(false);
    }
  }
}

// ---- the draggable items, in row order (binRow .. customerRow)

void GamePlaySceneShopping::addRows() {
  // This order must match binRow, toolRow, fruitRow and customerRow: bins take rows 0 to 3, tools
  // 4 and 5, fruits 6 to 9 and customer items 10 to 21. Item 2 of the second customer is thus 10 +
  // 1 * 6 + 2 = row 18.
  for (int n = 0; n < kBinItems; ++n) addBinItemRow(n);
  for (int t = 0; t < kTools; ++t) addToolRow(t);
  for (int n = 0; n < kFruits; ++n) addFruitRow(n);
  for (int c = 0; c < kCustomers; ++c) {
    for (int k = 0; k < kItemsPerCustomer; ++k) addCustomerItemRow(c, k);
  }
}

// A row that slides back to where it started when dropped anywhere else.
static DragItem homingRow(Node* node, Vec2 home, float seconds, int pickedZ = DragItem::kKeepZ,
                          int homeZ = DragItem::kKeepZ) {
  DragItem row;
  row.node = node;
  row.home = home;
  row.homeSeconds = seconds;
  row.pickedZ = pickedZ;
  row.homeZ = homeZ;
  return row;
}

void GamePlaySceneShopping::addBinItemRow(int n) {
  DragItem row = homingRow(binItems[n], kBinItemTable[n].home, kBinReturnSeconds, kPickedZ, kBinReturnZ);
  row.onPick = [this] { raiseForBinItem(); };
  // The finger position is ignored: the item's box has to meet the bin's box, wherever the item
  // was gripped.
  row.dropTest = [this, n](Vec2) { return meets(binItems[n], dustBin); };
  row.onDrop = [this, n] { throwBinItem(n); };
  row.onRelease = [this] { stopAllEffect(); };
  items.add(std::move(row));
}

void GamePlaySceneShopping::addToolRow(int t) {
  DragItem row = homingRow(tools[t], kToolTable[t].home, kToolHomeSeconds);
  row.onPick = [this, t] { pickUpTool(t); };
  // A waiting tool is small and pulsing, so dragging forces full size; the steps after the slide
  // home restore the small scale.
  row.onFollow = [this, t](Vec2) { tools[t]->setScale(1); };
  row.dropTest = [this, t](Vec2 p) { return toolOnDirt(t, p); };
  row.onDrop = [this, t] { cleanWith(t); };
  row.onRelease = [this, t] { releaseTool(t); };
  // For the wiper: the slide takes 0.4 s, the scale returns to 0.26, and after a further 0.5 s the
  // pulse starts again, so it never pulses on the way home.
  row.afterHome = [this, t](TimedSteps& legs) {
    Node* tool = tools[t];
    Vec2 scale = kToolTable[t].homeScale;
    legs.afterLegs([tool, scale] { tool->setScale(scale.x, scale.y); })
        .wait(kToolRestSeconds)
        .afterLegs([this, t] { startToolPulse(t); });
  };
  items.add(std::move(row));
}

void GamePlaySceneShopping::addFruitRow(int n) {
  DragItem row = homingRow(fruits[n], kFruitTable[n].home, kFruitReturnSeconds, kPickedZ, kFruitReturnZ);
  row.onPick = [this] {
    setZ({shelfPart, girl, fruitTrolley}, kPickedZ);
    // One level above the picked fruit, so the fruit at 1 passes behind the trolley's front at 2.
    fruitTrolleyFront->setLocalZOrder(kAboveZ);
  };
  row.onFollow = [this, n](Vec2) {
    frame.hand->setVisible(true);
    frame.hand->setPosition(kFruitTable[n].hint);
  };
  row.dropTest = [this, n](Vec2) { return meets(fruits[n], slots[n]); };
  row.onDrop = [this, n] { placeFruit(n); };
  row.onRelease = [this] {
    stopAllEffect();
    frame.hand->setVisible(false);
  };
  // Keeps the row index that add returns; the order of this list is the order in which a touch
  // tries the fruits.
  fruitRows.push_back(items.add(std::move(row)));
}

// Within one touch area only the lowest available item comes out: the first hit ends the search.
void GamePlaySceneShopping::addCustomerItemRow(int c, int k) {
  // The callbacks capture this reference, which stays valid after the call because it names an
  // element of a member array.
  Customer& customer = customers[c];
  const CustomerItem& info = kCustomerItems[c][k];
  DragItem row;
  row.node = customer.items[k];
  // Several items share one area, such as items 3, 4 and 5 on area 2, so the touch is matched
  // against the area and not the hidden item.
  row.grip = customer.areas[info.area];
  row.home = info.shelf;
  row.homeSeconds = kItemReturnSeconds;
  row.pickedZ = kPickedZ;
  // The pick has stopped the slide back, which would have hidden the item in the child's hand.
  row.onPick = [this, &customer, k] {
    customer.items[k]->setVisible(true);
    setZ({shelfPart, customer.node, customer.trolley}, kPickedZ);
    customer.target->setLocalZOrder(kAboveZ);
  };
  row.dropTest = [&customer, k](Vec2) { return meets(customer.items[k], customer.target); };
  row.onDrop = [this, c, k] { giveItem(c, k); };
  row.onRelease = [this] { stopAllEffect(); };
  // Hiding is added as a further leg, so the item stays visible until it has slid back to its
  // shelf.
  row.afterHome = [](TimedSteps& legs) { legs.leg(eng::hide()); };
  customerRows.push_back(items.add(std::move(row)));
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
  // Some circles may be null after the lookup, which stop() accepts.
  for (eng::ParticleSystem* system : circles) stop(system);
  stopBubbles();
  for (Customer& customer : customers) customer.timeline->runOn(customer.node);
  shoppingList->setVisible(false);
  indicationHand->setLocalZOrder(kDrawnHandZ);
  frame.setPopupTitle();
  frame.addHintHand();
  frame.addExitLayer();
}

// The opening: the intro popup, then the shopkeeper and the first hint; times from the start of the intro.
void GamePlaySceneShopping::onEntered() {
  loadAd::onEntered();
  stopAllEffect();
  // The callback holds this scene's part of the intro; the steps pushed below join the returned
  // list, so one action runs them all on the same clock.
  std::vector<eng::TimedStep> steps = frame.introSteps([this] {
    playEffect("sounds/collection/speaking/start.mp3", false);
    girlTimeline->play("walking", true);
    shoppingTimeline->play("dustBinCome", false);
  });
  // Replaces the looping "walking" animation, which would otherwise go on playing.
  steps.push_back({kShopkeeperIdleAt, [this] { girlTimeline->play("ani1", true); }});
  steps.push_back({kFirstHintAt, [this] {
                     shoppingTimeline->play("indication", false);
                     playEffect("sounds/shopping/speaking/when-see-smelly-items.mp3", false);
                   }});
  // Bin items open at 6.833 s, one second after the hint at 5.833 s; the other rows wait for later
  // stages.
  steps.push_back({kBinStageOpensAt, [this] {
                     for (int n = 0; n < kBinItems; ++n) items[binRow(n)].enabled = true;
                   }});
  runAction(eng::at(std::move(steps)));
}

// ---- touch routing

bool GamePlaySceneShopping::touchBegan(eng::Touch& touch) {
  if (!isSceneTouchEnable()) return false;
  Vec2 p = convertToNodeSpace(touch.location());
  frame.eyeFollow(EyeTouch::Began, p);
  frame.burstAt(p);
  // The buttons come before the rows, so a touch that they take cannot also pick up an item
  // beneath them.
  if (frame.tryHome(p) || frame.tryNext(p)) return false;
  for (int n = 0; n < kBinItems; ++n) items.pick(binRow(n), p);
  for (int t = 0; t < kTools; ++t) items.pick(toolRow(t), p);
  // Customer items are tried only when no fruit was picked, since pickFirst gives a negative
  // result for no hit. Bin items and tools above are each offered the touch instead.
  if (items.pickFirst(fruitRows, p) < 0) items.pickFirst(customerRows, p);
  return true;
}

void GamePlaySceneShopping::touchMoved(eng::Touch& touch) {
  Vec2 p = convertToNodeSpace(touch.location());
  frame.burstMove(p);
  frame.eyeFollow(EyeTouch::Moved, p);
  items.followAll(p);
}

void GamePlaySceneShopping::touchEnded(eng::Touch&) {
  frame.burstStop();
  frame.eyesBack();
  // Each held row now runs its own drop test and release callbacks, so no stage logic is needed
  // here.
  items.releaseAll();
}

void GamePlaySceneShopping::explode() { frame.explosion->resetSystem(); }

void GamePlaySceneShopping::playSounds(const Sounds& sounds) {
  for (const char* sound : sounds) {
    // Unused places in the array are null and must be skipped: an entry holding just kPickSound
    // plays one sound and passes over two.
    if (sound) playEffect(sound, false);
  }
}
