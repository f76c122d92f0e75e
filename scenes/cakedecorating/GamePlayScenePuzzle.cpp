#include "scenes/cakedecorating/GamePlayScenePuzzle.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/draw/widgets.h"
#include "scenes/cashcounter/GamePlayScenePayment.h"
#include "scenes/selection/GamePlaySceneSelection.h"

using namespace puzzle;

namespace {

const FrameConfig kFrame = {
    /*popupNode=*/"popUp1",
    /*popupTitle=*/"popUp/2.png",
    /*boyVoice=*/"sounds/popups/Serving-Cake/boy-popup.mp3",
    /*girlVoice=*/"sounds/popups/Serving-Cake/girl-popup.mp3",
    /*buttonSprites=*/false,
    /*hasNext=*/true,
    /*hasCamera=*/false,
    /*hintHand=*/true,
    /*soundButtonAt=*/{40, 485},
    /*exitLayerZ=*/30,
    /*explosionZ=*/6,
    /*eyeFollow=*/false,
    /*eyeFactorBegan=*/0,
    /*eyeFactorMoved=*/0,
    /*cardZOrderStepOnSave=*/false,
    /*homeStoresPaymentRecived=*/true,
    /*leaveDisablesTouch=*/false,
    /*nextInterstitial=*/false,
    /*hideOnCapture=*/nullptr,
    /*homeScene=*/&GamePlaySceneSelection::createScene,
    /*nextScene=*/&GamePlayScenePayment::createScene,
};

constexpr Vec2 kBoxHomes[kCustomers] = {kBoxHome, kBoxHome, kBoxHome};

// The order in which a touch handler tests the roles: customer 1's four cakes in the order given, customer
// 1's other roles with the spare creams and toppings, then the later customers' roles, either group by group
// (the large cakes and boxes last, customer by customer) or customer by customer.
std::vector<int> touchOrder(std::initializer_list<int> firstCakes, bool laterByGroup) {
  std::vector<int> order(firstCakes);
  for (Group spare : {Group::SpareCream, Group::SpareTopping}) {
    for (int i = 0; i < kItems; ++i) order.push_back(role(spare, i));
    order.push_back(role(spare == Group::SpareCream ? Group::OrderedCream : Group::OrderedTopping, 0));
  }
  order.push_back(role(Group::BigCake, 0));
  order.push_back(role(Group::Box, 0));
  const Group byGroup[] = {Group::OrderedCake, Group::OrderedCream, Group::OrderedTopping};
  const Group byCustomer[] = {Group::OrderedCake, Group::OrderedCream, Group::OrderedTopping, Group::BigCake,
                              Group::Box};
  if (laterByGroup) {
    for (Group g : byGroup) {
      for (int c = 1; c < kCustomers; ++c) order.push_back(role(g, c));
    }
  }
  for (int c = 1; c < kCustomers; ++c) {
    for (Group g : byCustomer) {
      if (!laterByGroup || g == Group::BigCake || g == Group::Box) order.push_back(role(g, c));
    }
  }
  return order;
}
const int kCake1 = role(Group::SpareCake, 0), kCake2 = role(Group::OrderedCake, 0);
const int kCake3 = role(Group::SpareCake, 2), kCake4 = role(Group::SpareCake, 3);
const std::vector<int> kBeganOrder = touchOrder({kCake1, kCake2, kCake3, kCake4}, true);
const std::vector<int> kMovedOrder = touchOrder({kCake1, kCake3, kCake4, kCake2}, false);
const std::vector<int> kEndedOrder = touchOrder({kCake1, kCake2, kCake3, kCake4}, false);

}  // namespace

eng::Scene* GamePlayScenePuzzle::createScene() { return createSceneWith<GamePlayScenePuzzle>(); }

GamePlayScenePuzzle* GamePlayScenePuzzle::create() { return createLayer<GamePlayScenePuzzle>(); }

GamePlayScenePuzzle::GamePlayScenePuzzle() : frame(this, kFrame), items(frame) {}

bool GamePlayScenePuzzle::init() {
  if (!loadAd::init()) return false;
  frame.prepareLayer([this](eng::Touch& t) { return touchBegan(t); },
                     [this](eng::Touch& t) { touchMoved(t); }, [this](eng::Touch& t) { touchEnded(t); });
  root = frame.loadRoot("puzzle.csb");
  sceneTimeline = eng::Timeline::load("puzzle.csb");
  indicationTimeline = eng::Timeline::load("indication.csb");
  for (int c = 0; c < kCustomers; ++c) {
    for (auto& timeline : customerTimelines[c]) timeline = eng::Timeline::load(kCustomerTable[c].file);
  }
  lookUpNodes();
  addRows();
  frame.build(root, nullptr);
  return true;
}

void GamePlayScenePuzzle::lookUpNodes() {
  for (int i = 0; i < kItems; ++i) {
    std::string n = std::to_string(i + 1);
    cakes[i] = root->need("cake" + n);
    creams[i] = root->need("cream" + n);
    creamParticles[i] = creams[i]->need("creamParticle");
    stands[i][0] = root->need("stole" + n);
    stands[i][1] = root->need("stole" + n + "Part");
    toppings[i] = root->need("d" + n);
  }
  for (int c = 0; c < kCustomers; ++c) {
    std::string n = std::to_string(c + 1);
    customers[c] = root->need(kCustomerTable[c].character);
    bigCakes[c] = root->need("bigCake" + n);
    creamLayers[c] = bigCakes[c]->need("creamLayer" + n);
    cakeToppings[c] = bigCakes[c]->need("d" + n);
    boxes[c] = root->need("box" + n);
  }
  tray = root->need("tray");
  rubArea = root->need("dumm");
  indication = root->need("indication");
  drawnHand = root->need("hand");
}

// The rows in the order of their indices (puzzle::role): per group its nodes and start places; an ordered
// row takes the item its customer orders.
void GamePlayScenePuzzle::addRows() {
  struct Source {
    Group group;
    eng::Node** nodes;
    const Vec2* homes;
    int Customer::*ordered;  // null: the row's index is the item's
  };
  const Source sources[] = {
      {Group::SpareCake, cakes, kCakeHomes, nullptr},
      {Group::SpareCream, creams, kCreamHomes, nullptr},
      {Group::SpareTopping, toppings, kToppingHomes, nullptr},
      {Group::OrderedCake, cakes, kCakeHomes, &Customer::cake},
      {Group::OrderedCream, creams, kCreamHomes, &Customer::cream},
      {Group::OrderedTopping, toppings, kToppingHomes, &Customer::topping},
      {Group::BigCake, bigCakes, kBigCakeHomes, nullptr},
      {Group::Box, boxes, kBoxHomes, nullptr},
  };
  for (const Source& source : sources) {
    bool spare = static_cast<int>(source.group) < kSpareGroups;
    for (int i = 0; i < (spare ? kItems : kCustomers); ++i) {
      int item = source.ordered ? kCustomerTable[i].*source.ordered : i;
      int cream = source.nodes == creams ? item : -1;
      addRow(source.group, spare ? -1 : i, source.nodes[item], source.homes[item], cream);
    }
  }
}

// One item in one role (customer -1 for a spare): a cream raises its stand with it; a release stops every
// effect and, for an ordered cream, the rubbing.
void GamePlayScenePuzzle::addRow(Group group, int customer, eng::Node* node, Vec2 home, int cream) {
  DragItem row;
  row.node = node;
  row.home = home;
  row.homeSeconds = kMoveSeconds;
  // Raised here rather than through pickedZ: equal z-orders draw in the order they were set, so the item is
  // raised before its stand, as the game always did.
  row.onPick = [this, node, group, customer, cream] {
    node->setLocalZOrder(kHeldZ);
    if (cream >= 0) {
      for (eng::Node* part : stands[cream]) part->setLocalZOrder(kHeldZ);
    }
    pickExtras(group, customer);
  };
  const bool setDown = group == Group::SpareCake && node->name() == kSetDownCake;
  row.onRelease = [this, group, cream, setDown] {
    stopAllEffect();
    if (setDown) playEffect(kSetDown, false);
    if (group != Group::OrderedCream) return;
    if (auto* system = creamParticle(cream)) system->stopSystem();
    rubSoundOn_ = false;
  };
  row.afterHome = [] {
    std::vector<eng::ActionPtr> steps;
    steps.push_back(eng::delay(kReturnWaitSeconds));
    return steps;
  };
  if (customer >= 0) setDrop(row, group, customer);
  items.add(std::move(row));
}

// What an ordered row's move does: the cream rubs over "dumm"; the others are dropped on their target.
void GamePlayScenePuzzle::setDrop(DragItem& row, Group group, int c) {
  if (group == Group::OrderedCream) {
    row.onFollow = [this, c](Vec2 p) {
      if (rubArea->boundingBox().contains(p)) rub(c);
    };
    return;
  }
  struct Drop {
    Group group;
    eng::Node* target;
    void (GamePlayScenePuzzle::*step)(int customer);
  };
  const Drop drops[] = {{Group::OrderedCake, tray, &GamePlayScenePuzzle::cakeOnTray},
                        {Group::OrderedTopping, bigCakes[c], &GamePlayScenePuzzle::toppingOnCake},
                        {Group::BigCake, boxes[c], &GamePlayScenePuzzle::bigCakeInBox},
                        {Group::Box, tray, &GamePlayScenePuzzle::boxToCustomer}};
  for (const Drop& drop : drops) {
    if (drop.group != group) continue;
    eng::Node* node = row.node;
    eng::Node* target = drop.target;
    auto step = drop.step;
    row.dropTest = [node, target](Vec2) { return node->boundingBox().intersects(target->boundingBox()); };
    row.onDrop = [this, step, c] { (this->*step)(c); };
  }
}

void GamePlayScenePuzzle::onEnterStage() {
  loadAd::onEnterStage();
  playbackGroundMusic("bg.mp3");
  frame.addRoot(0);
  frame.addSoundButton();
  frame.addParticles();
  sceneTimeline->runOn(root);
  for (int c = 0; c < kCustomers; ++c) {
    for (auto& timeline : customerTimelines[c]) timeline->runOn(customers[c]);
  }
  bigCakes[0]->setVisible(false);
  for (eng::Node* topping : cakeToppings) topping->setVisible(false);
  frame.setPopupTitle();
  for (int c = 0; c < kCustomers; ++c) {
    if (kCustomerTable[c].layerByScale) {
      creamLayers[c]->setScale(kScaleLayerStart.x, kScaleLayerStart.y);
    } else {
      creamLayers[c]->setOpacity(0);
    }
  }
  for (int i = 0; i < kItems; ++i) {
    if (auto* system = creamParticle(i)) system->stopSystem();
  }
  frame.runIntroTimelines();
  indication->setLocalZOrder(kIndicationZ);
  drawnHand->setLocalZOrder(kIndicationZ);
  indicationTimeline->runOn(indication);
  frame.addHintHand();
  frame.addExitLayer();
}

void GamePlayScenePuzzle::onEntered() {
  loadAd::onEntered();
  stopAllEffect();
  runAction(eng::at(openingSteps()));
}

// The intro popup, then the first customer walks in and the cakes, creams and toppings open; times from the
// start of the intro.
std::vector<eng::TimedStep> GamePlayScenePuzzle::openingSteps() {
  constexpr double kIntro = ActivityFrame::kIntroSeconds;
  std::vector<eng::TimedStep> steps = frame.introSteps([this] {
    playEffect("sounds/collection/speaking/start.mp3", false);
    walkIn(0, "cahaterCome1");
  });
  steps.push_back({kIntro + 3, [this] {
                     greet(0, "sounds/pzzle/speaking/chocolate-cake-girl-come.mp3", "cakePopupcome");
                   }});
  steps.push_back({kIntro + 4, [this] {
                     sceneTimeline->play("handArrow1", true);
                     for (int i = 0; i < kItems; ++i) {
                       bool ordered = i == kCustomerTable[0].cake;
                       row(ordered ? Group::OrderedCake : Group::SpareCake, ordered ? 0 : i).enabled = true;
                       row(Group::SpareCream, i).enabled = row(Group::SpareTopping, i).enabled = true;
                     }
                   }});
  return steps;
}

void GamePlayScenePuzzle::walkIn(int c, const char* animation) {
  customerTimelines[c][1]->play("blinking", true);
  customerTimelines[c][0]->play("walking", true);
  sceneTimeline->play(animation, false);
}

void GamePlayScenePuzzle::greet(int c, const char* voice, const char* popup) {
  playEffect(voice, false);
  express(c, "breathing");
  sceneTimeline->play(popup, false);
}

eng::ParticleSystem* GamePlayScenePuzzle::creamParticle(int cream) {
  return dynamic_cast<eng::ParticleSystem*>(creamParticles[cream]);
}

void GamePlayScenePuzzle::express(int customer, const char* animation) {
  customerTimelines[customer][0]->play(animation, true);
}

void GamePlayScenePuzzle::explode() {
  frame.explosion->setPosition(kExplosionAt);
  frame.explosion->resetSystem();
}

bool GamePlayScenePuzzle::touchBegan(eng::Touch& touch) {
  if (!isSceneTouchEnable()) return false;
  eng::Vec2 p = convertToNodeSpace(touch.location());
  frame.burstAt(p);
  if (frame.tryHome(p) || frame.tryNext(p)) return false;
  for (int r : kBeganOrder) items.pick(r, p);
  // An item that this touch's picks disabled (the topping under a box) is not held by it.
  for (int r = 0; r < items.size(); ++r) {
    if (!items[r].enabled) items[r].dragged = false;
  }
  return true;
}

void GamePlayScenePuzzle::pickExtras(Group group, int customer) {
  if (customer < 0) return;
  const Customer& c = kCustomerTable[customer];
  Freeze freeze = Freeze::None;
  if (group == Group::OrderedCake) freeze = c.cakePick;
  if (group == Group::OrderedCream) freeze = c.creamPick;
  if (group == Group::OrderedTopping) freeze = Freeze::Indication0;
  if (group == Group::BigCake) freeze = c.bigCakePick;
  if (freeze == Freeze::Scene260) sceneTimeline->gotoFrameAndPause(kOrderedCakeFrame);
  if (freeze == Freeze::Indication0) indicationTimeline->gotoFrameAndPause(kHintStopFrame);
  // The box sits over a topping: while a box is held the spare toppings stay where they are.
  if (group == Group::Box) {
    for (int i = 0; i < kItems; ++i) row(Group::SpareTopping, i).enabled = false;
  }
}

void GamePlayScenePuzzle::touchMoved(eng::Touch& touch) {
  eng::Vec2 p = convertToNodeSpace(touch.location());
  frame.burstMove(p);
  items.followAll(p, kMovedOrder);
}

void GamePlayScenePuzzle::touchEnded(eng::Touch&) {
  frame.burstStop();
  items.releaseAll(kEndedOrder);
}
