#include "scenes/cakedecorating/GamePlayScenePuzzle.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/widgets.h"
#include "scenes/cashcounter/GamePlayScenePayment.h"
#include "scenes/selection/GamePlaySceneSelection.h"

using namespace puzzle;

namespace {

const FrameConfig kFrame = {
    .popupNode = "popUp1",
    .popupTitle = "popUp/2.png",
    .boyVoice = "sounds/popups/Serving-Cake/boy-popup.mp3",
    .girlVoice = "sounds/popups/Serving-Cake/girl-popup.mp3",
    .buttonSprites = false,
    .hasNext = true,
    .hasCamera = false,
    .hintHand = true,
    .soundButtonAt = {40, 485},
    .exitLayerZ = 30,
    .explosionZ = 6,
    .eyeFollow = false,
    .eyeFactorBegan = 0,
    .eyeFactorMoved = 0,
    .cardZOrderStepOnSave = false,
    .homeStoresPaymentRecived = true,
    .leaveDisablesTouch = false,
    .nextInterstitial = false,
    .hideOnCapture = nullptr,
    .homeScene = &GamePlaySceneSelection::createScene,
    .nextScene = &GamePlayScenePayment::createScene,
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

GamePlayScenePuzzle::GamePlayScenePuzzle() : frame(this, kFrame) {}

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
  buildRoles();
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

// The roles in the order of their indices (puzzle::role): per group its flags, nodes and start places; an
// ordered role takes the item its customer orders.
void GamePlayScenePuzzle::buildRoles() {
  struct Source {
    Group group;
    bool* enabled;
    bool* dragged;
    eng::Node** nodes;
    const Vec2* homes;
    int Customer::*ordered;  // null: the role's index is the item's
  };
  State& s = state_;
  const Source sources[] = {
      {Group::SpareCake, s.spareCakeEnabled, s.spareCakeDragged, cakes, kCakeHomes, nullptr},
      {Group::SpareCream, s.spareCreamEnabled, s.spareCreamDragged, creams, kCreamHomes, nullptr},
      {Group::SpareTopping, s.spareToppingEnabled, s.spareToppingDragged, toppings, kToppingHomes, nullptr},
      {Group::OrderedCake, s.orderedCakeEnabled, s.orderedCakeDragged, cakes, kCakeHomes, &Customer::cake},
      {Group::OrderedCream, s.orderedCreamEnabled, s.orderedCreamDragged, creams, kCreamHomes,
       &Customer::cream},
      {Group::OrderedTopping, s.orderedToppingEnabled, s.orderedToppingDragged, toppings, kToppingHomes,
       &Customer::topping},
      {Group::BigCake, s.bigCakeEnabled, s.bigCakeDragged, bigCakes, kBigCakeHomes, nullptr},
      {Group::Box, s.boxEnabled, s.boxDragged, boxes, kBoxHomes, nullptr},
  };
  roles.clear();
  for (const Source& source : sources) {
    bool spare = static_cast<int>(source.group) < kSpareGroups;
    for (int i = 0; i < (spare ? kItems : kCustomers); ++i) {
      int item = source.ordered ? kCustomerTable[i].*source.ordered : i;
      int cream = source.nodes == creams ? item : -1;
      roles.push_back({source.group, spare ? -1 : i, &source.enabled[i], &source.dragged[i],
                       source.nodes[item], source.homes[item], cream});
    }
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
  runAction(eng::seq(frame.introAction([] {}), eng::at(openingSteps())));
}

std::vector<eng::TimedStep> GamePlayScenePuzzle::openingSteps() {
  return {{0,
           [this] {
             playEffect("sounds/collection/speaking/start.mp3", false);
             walkIn(0, "cahaterCome1");
           }},
          {3, [this] { greet(0, "sounds/pzzle/speaking/chocolate-cake-girl-come.mp3", "cakePopupcome"); }},
          {4, [this] {
             sceneTimeline->play("handArrow1", true);
             for (int i = 0; i < kItems; ++i) {
               bool ordered = i == kCustomerTable[0].cake;
               (ordered ? state_.orderedCakeEnabled[0] : state_.spareCakeEnabled[i]) = true;
             }
             for (int i = 0; i < kItems; ++i)
               state_.spareCreamEnabled[i] = state_.spareToppingEnabled[i] = true;
           }}};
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
  for (int r : kBeganOrder) pick(r, p);
  // An item that this touch's picks disabled (the topping under a box) is not held by it.
  for (Role& role : roles) {
    if (!*role.enabled) *role.dragged = false;
  }
  return true;
}

void GamePlayScenePuzzle::pick(int r, eng::Vec2 p) {
  Role& role = roles[r];
  if (!*role.enabled || !role.node->boundingBox().contains(p)) return;
  playEffect(kSelection, false);
  role.node->stopActionByTag(kReturnTag);
  *role.dragged = true;
  role.node->setLocalZOrder(kHeldZ);
  if (role.cream >= 0) {
    stands[role.cream][0]->setLocalZOrder(kHeldZ);
    stands[role.cream][1]->setLocalZOrder(kHeldZ);
  }
  pickExtras(role);
}

void GamePlayScenePuzzle::pickExtras(const Role& role) {
  if (role.customer < 0) return;
  const Customer& c = kCustomerTable[role.customer];
  Freeze freeze = Freeze::None;
  if (role.group == Group::OrderedCake) freeze = c.cakePick;
  if (role.group == Group::OrderedCream) freeze = c.creamPick;
  if (role.group == Group::OrderedTopping) freeze = Freeze::Indication0;
  if (role.group == Group::BigCake) freeze = c.bigCakePick;
  if (freeze == Freeze::Scene260) sceneTimeline->gotoFrameAndPause(kOrderedCakeFrame);
  if (freeze == Freeze::Indication0) indicationTimeline->gotoFrameAndPause(kHintStopFrame);
  // The box sits over a topping: while a box is held the spare toppings stay where they are.
  if (role.group == Group::Box) {
    for (bool& enabled : state_.spareToppingEnabled) enabled = false;
  }
}

void GamePlayScenePuzzle::touchMoved(eng::Touch& touch) {
  eng::Vec2 p = convertToNodeSpace(touch.location());
  frame.burstMove(p);
  for (int r : kMovedOrder) follow(r, p);
}

void GamePlayScenePuzzle::follow(int r, eng::Vec2 p) {
  Role& role = roles[r];
  if (!*role.enabled || !*role.dragged) return;
  role.node->setPosition(p);
  frame.burstStop();
  int c = role.customer;
  auto reaches = [&](eng::Node* target) {
    return role.node->boundingBox().intersects(target->boundingBox());
  };
  switch (role.group) {
    case Group::SpareCake:
    case Group::SpareCream:
    case Group::SpareTopping:
      return;
    case Group::OrderedCream:
      if (rubArea->boundingBox().contains(p)) rub(c);
      return;
    case Group::OrderedCake:
      if (reaches(tray)) cakeOnTray(c);
      return;
    case Group::OrderedTopping:
      if (reaches(bigCakes[c])) toppingOnCake(c);
      return;
    case Group::BigCake:
      if (reaches(boxes[c])) bigCakeInBox(c);
      return;
    case Group::Box:
      if (reaches(tray)) boxToCustomer(c);
      return;
  }
}

void GamePlayScenePuzzle::touchEnded(eng::Touch&) {
  frame.burstStop();
  for (int r : kEndedOrder) release(r);
}

void GamePlayScenePuzzle::release(int r) {
  Role& role = roles[r];
  if (!*role.dragged) return;
  stopAllEffect();
  *role.dragged = false;
  // The spare "cake1" would play "sounds/pzzle/.mp3" here, a path without a file name: nothing is played.
  if (role.group == Group::OrderedCream) {
    if (auto* system = creamParticle(role.cream)) system->stopSystem();
    state_.rubSoundOn = false;
  }
  eng::ActionPtr back = eng::seq(eng::moveTo(kMoveSeconds, role.home), eng::delay(kReturnWaitSeconds));
  back->setTag(kReturnTag);
  role.node->runAction(std::move(back));
}
