#include "scenes/cakedecorating/GamePlayScenePuzzle.h"

#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/widgets.h"
#include "scenes/cashcounter/GamePlayScenePayment.h"
#include "scenes/selection/GamePlaySceneSelection.h"

namespace {
using eng::Vec2;

constexpr const char* kSelection = "sounds/selection.mp3";
constexpr const char* kCompletion = "sounds/completion.mp3";
constexpr const char* kRightly = "sounds/pzzle/when-apply-chocltae-or-top-ingrediet-ri8ly.mp3";
constexpr const char* kPickBox = "sounds/pzzle/character-pick-box.mp3";
constexpr const char* kInBox = "sounds/pzzle/item-go-in-box.mp3";
constexpr float kReturnSeconds = 0.4f;
constexpr float kReturnWaitSeconds = 0.1f;
constexpr float kStepSeconds = 0.4f;
constexpr Vec2 kCakeOnTray{758, 290};
constexpr Vec2 kToppingAbove{751, 392};
constexpr Vec2 kToppingOnCake{771, 353};
constexpr Vec2 kExplosionAt{480, 320};
constexpr int kOrderedCakeFrame = 260;
constexpr double kScaleStep = 0.004;  // per rub, added in double precision
constexpr int kOpacityStop = 239;     // an opacity layer grows by one per rub up to 240

const FrameConfig kFrame = {
    "popUp1",
    "popUp/2.png",
    "sounds/popups/Serving-Cake/boy-popup.mp3",
    "sounds/popups/Serving-Cake/girl-popup.mp3",
    /*buttonSprites=*/false,
    /*hasNext=*/true,
    /*hasCamera=*/false,
    /*hintHand=*/true,
    /*soundButtonAt=*/{40, 485},
    /*exitLayerZ=*/30,
    /*explosionZ=*/6,
    /*eyeFollow=*/false,
    0,
    0,
    /*cardZOrderStepOnSave=*/false,
    /*homeStoresPaymentRecived=*/true,
    /*leaveDisablesTouch=*/false,
    /*nextInterstitial=*/false,
    /*hideOnCapture=*/nullptr,
    &GamePlaySceneSelection::createScene,
    &GamePlayScenePayment::createScene,
};

constexpr Vec2 kCakeHomes[] = {{468.56f, 293.05f}, {335.56f, 293.02f}, {197.54f, 299.42f}, {68.28f, 301.10f}};
constexpr Vec2 kCreamHomes[] = {{862.50f, 73.69f}, {782.36f, 74.92f}, {700.30f, 73.64f}, {620.34f, 74.80f}};
constexpr Vec2 kToppingHomes[] = {
    {508.13f, 172.61f}, {362.44f, 157.55f}, {238.23f, 150.61f}, {62.98f, 158.68f}};
constexpr Vec2 kBigCakeHomes[] = {{769.81f, 282.42f}, {778, 282.27f}, {778, 282.27f}};
constexpr Vec2 kBoxHome{333.65f, 142.81f};

// What each customer orders and how serving them sounds and looks.
enum class Freeze { None, Scene260, Indication0 };
struct Customer {
  const char* character;
  const char* file;
  int cake, cream, topping;  // indices of the ordered items
  bool layerByScale;         // the cream layer grows in scale (else in opacity)
  Freeze cakePick, creamPick, bigCakePick;
  bool freezeOnRub;
  std::vector<const char*> cakeSounds;
  const char* creamHint;
  std::vector<const char*> creamVoices;
  const char* toppingHint;
  bool completionBeforeTopping;
  const char* boxCome;
  bool toppingHandArrow;  // "handArrow4" once after the topping
  const char* cakeInBox;
  std::vector<const char*> inBoxSounds;
  bool inBoxHandArrow;  // "handArrow5" once after the cake went into the box
  const char* boxMoveOut;
};

// clang-format off
const Customer kCustomerTable[GamePlayScenePuzzle::kCustomers] = {
    {"smallGirl", "character_smallGirl.csb", 1, 3, 0, true, Freeze::Scene260, Freeze::None, Freeze::None, true,
     {kCompletion, "sounds/pzzle/speaking/1.mp3", "sounds/pzzle/speaking/3.mp3"}, "hMove1",
     {"sounds/pzzle/speaking/2.mp3", "sounds/pzzle/speaking/2.mp3"}, "hMove2", false, "boxCome1", true,
     "cakeInBox", {kInBox, kPickBox, "sounds/puzzle/speaking/when-girl-pick-box.mp3"}, true, "boxMoveOut"},
    {"smallBoy", "character_smallBoy.csb", 0, 2, 3, false, Freeze::Indication0, Freeze::Indication0,
     Freeze::Indication0, false, {kRightly}, "hMove4", {"sounds/pzzle/speaking/3.mp3"}, "hMove5", false, "boxCome2",
     false, "cakeInBox2", {kCompletion, "sounds/pzzle/speaking/2.mp3"}, false, "boxMoveOut2"},
    {"uncle", "character_Uncle.csb", 2, 0, 1, true, Freeze::Indication0, Freeze::None, Freeze::None, false, {kRightly},
     "hMove7", {"sounds/pzzle/speaking/1.mp3"}, "hMove8", true, "boxCome3", false, "cakeInBox3", {kInBox}, false,
     "boxMoveOut3"},
};
// clang-format on

// How the next customer walks in after a box has been handed over.
struct Arrival {
  const char* walkIn;
  const char* voice;
  const char* popup;
  const char* hint;
};
constexpr Arrival kArrivals[] = {
    {"cahaterCome2", "sounds/pzzle/speaking/strawbery-cake-making.mp3", "cakePopupcome2", "hMove3"},
    {"cahaterCome3", "sounds/pzzle/speaking/when-3rd-boy-character-come.mp3", "cakePopupcome3", "hMove6"},
};

// Role indices: spares first, then the ordered roles per customer.
constexpr int spareCake(int i) { return i; }
constexpr int spareCream(int i) { return 4 + i; }
constexpr int spareTopping(int i) { return 8 + i; }
constexpr int orderedCake(int c) { return 12 + c; }
constexpr int orderedCream(int c) { return 15 + c; }
constexpr int orderedTopping(int c) { return 18 + c; }
constexpr int bigCake(int c) { return 21 + c; }
constexpr int box(int c) { return 24 + c; }

// The three handlers test the roles in these orders.
// clang-format off
const std::vector<int> kBeganOrder = {
    spareCake(0), orderedCake(0), spareCake(2), spareCake(3),
    spareCream(0), spareCream(1), spareCream(2), spareCream(3), orderedCream(0),
    spareTopping(0), spareTopping(1), spareTopping(2), spareTopping(3), orderedTopping(0),
    bigCake(0), box(0),
    orderedCake(1), orderedCake(2), orderedCream(1), orderedCream(2), orderedTopping(1), orderedTopping(2),
    bigCake(1), box(1), bigCake(2), box(2)};
const std::vector<int> kMovedOrder = {
    spareCake(0), spareCake(2), spareCake(3), orderedCake(0),
    spareCream(0), spareCream(1), spareCream(2), spareCream(3), orderedCream(0),
    spareTopping(0), spareTopping(1), spareTopping(2), spareTopping(3), orderedTopping(0),
    bigCake(0), box(0),
    orderedCake(1), orderedCream(1), orderedTopping(1), bigCake(1), box(1),
    orderedCake(2), orderedCream(2), orderedTopping(2), bigCake(2), box(2)};
const std::vector<int> kEndedOrder = {
    spareCake(0), orderedCake(0), spareCake(2), spareCake(3),
    spareCream(0), spareCream(1), spareCream(2), spareCream(3), orderedCream(0),
    spareTopping(0), spareTopping(1), spareTopping(2), spareTopping(3), orderedTopping(0),
    bigCake(0), box(0),
    orderedCake(1), orderedCream(1), orderedTopping(1), bigCake(1), box(1),
    orderedCake(2), orderedCream(2), orderedTopping(2), bigCake(2), box(2)};
// clang-format on

eng::ParticleSystem* particle(eng::Node* node) { return dynamic_cast<eng::ParticleSystem*>(node); }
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

void GamePlayScenePuzzle::buildRoles() {
  roles.clear();
  for (int i = 0; i < kItems; ++i) {
    roles.push_back({Kind::Spare, -1, &spareCakeEnabled[i], &spareCakeDragged[i], cakes[i], kCakeHomes[i]});
  }
  for (int i = 0; i < kItems; ++i) {
    roles.push_back(
        {Kind::Spare, -1, &spareCreamEnabled[i], &spareCreamDragged[i], creams[i], kCreamHomes[i], i});
  }
  for (int i = 0; i < kItems; ++i) {
    roles.push_back(
        {Kind::Spare, -1, &spareToppingEnabled[i], &spareToppingDragged[i], toppings[i], kToppingHomes[i]});
  }
  auto perCustomer = [this](Kind kind, bool* enabled, bool* dragged, auto nodeOf, auto homeOf, bool isCream) {
    for (int c = 0; c < kCustomers; ++c) {
      int cream = isCream ? kCustomerTable[c].cream : -1;
      roles.push_back({kind, c, &enabled[c], &dragged[c], nodeOf(c), homeOf(c), cream});
    }
  };
  const Customer* t = kCustomerTable;
  perCustomer(
      Kind::CakeToTray, orderedCakeEnabled, orderedCakeDragged, [&](int c) { return cakes[t[c].cake]; },
      [&](int c) { return kCakeHomes[t[c].cake]; }, false);
  perCustomer(
      Kind::CreamRub, orderedCreamEnabled, orderedCreamDragged, [&](int c) { return creams[t[c].cream]; },
      [&](int c) { return kCreamHomes[t[c].cream]; }, true);
  perCustomer(
      Kind::ToppingOnCake, orderedToppingEnabled, orderedToppingDragged,
      [&](int c) { return toppings[t[c].topping]; }, [&](int c) { return kToppingHomes[t[c].topping]; },
      false);
  perCustomer(
      Kind::BigCakeInBox, bigCakeEnabled, bigCakeDragged, [&](int c) { return bigCakes[c]; },
      [&](int c) { return kBigCakeHomes[c]; }, false);
  perCustomer(
      Kind::BoxToTray, boxEnabled, boxDragged, [&](int c) { return boxes[c]; }, [&](int) { return kBoxHome; },
      false);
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
  creamLayers[1]->setOpacity(0);
  creamLayers[0]->setScale(0.2f, 0);
  creamLayers[2]->setScale(0.2f, 0);
  for (eng::Node* p : creamParticles) {
    if (auto* system = particle(p)) system->stopSystem();
  }
  frame.runIntroTimelines();
  indication->setLocalZOrder(5);
  drawnHand->setLocalZOrder(5);
  indicationTimeline->runOn(indication);
  frame.addHintHand();
  frame.addExitLayer();
}

void GamePlayScenePuzzle::onEntered() {
  loadAd::onEntered();
  stopAllEffect();
  runAction(eng::seq(frame.introAction([] {}), openingContinuation()));
}

eng::ActionPtr GamePlayScenePuzzle::openingContinuation() {
  using namespace eng;
  return seq(call([this] {
               playEffect("sounds/collection/speaking/start.mp3", false);
               customerTimelines[0][1]->play("blinking", true);
               customerTimelines[0][0]->play("walking", true);
               sceneTimeline->play("cahaterCome1", false);
             }),
             delay(3), call([this] {
               playEffect("sounds/pzzle/speaking/chocolate-cake-girl-come.mp3", false);
               express(0, "breathing");
               sceneTimeline->play("cakePopupcome", false);
             }),
             delay(1), call([this] {
               sceneTimeline->play("handArrow1", true);
               for (int i : {0, 2, 3}) spareCakeEnabled[i] = true;
               orderedCakeEnabled[0] = true;
               for (int i = 0; i < kItems; ++i) spareCreamEnabled[i] = spareToppingEnabled[i] = true;
             }));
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
  return true;
}

void GamePlayScenePuzzle::pick(int r, eng::Vec2 p) {
  Role& role = roles[r];
  if (!*role.enabled || !role.node->boundingBox().contains(p)) return;
  playEffect(kSelection, false);
  *role.dragged = true;
  role.node->setLocalZOrder(1);
  if (role.cream >= 0) {
    stands[role.cream][0]->setLocalZOrder(1);
    stands[role.cream][1]->setLocalZOrder(1);
  }
  pickExtras(role);
}

void GamePlayScenePuzzle::pickExtras(const Role& role) {
  if (role.kind == Kind::Spare) return;
  const Customer& c = kCustomerTable[role.customer];
  Freeze freeze = Freeze::None;
  if (role.kind == Kind::CakeToTray) freeze = c.cakePick;
  if (role.kind == Kind::CreamRub) freeze = c.creamPick;
  if (role.kind == Kind::ToppingOnCake) freeze = Freeze::Indication0;
  if (role.kind == Kind::BigCakeInBox) freeze = c.bigCakePick;
  if (freeze == Freeze::Scene260) sceneTimeline->gotoFrameAndPause(kOrderedCakeFrame);
  if (freeze == Freeze::Indication0) indicationTimeline->gotoFrameAndPause(0);
  // The box sits over a topping: while a box is held the spare toppings stay where they are.
  if (role.kind == Kind::BoxToTray) {
    for (bool& enabled : spareToppingEnabled) enabled = false;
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
  switch (role.kind) {
    case Kind::Spare:
      return;
    case Kind::CreamRub:
      if (rubArea->boundingBox().contains(p)) rub(c, p);
      return;
    case Kind::CakeToTray:
      if (reaches(tray)) cakeOnTray(c);
      return;
    case Kind::ToppingOnCake:
      if (reaches(bigCakes[c])) toppingOnCake(c);
      return;
    case Kind::BigCakeInBox:
      if (reaches(boxes[c])) bigCakeInBox(c);
      return;
    case Kind::BoxToTray:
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
  if (role.kind == Kind::CreamRub) {
    if (auto* system = particle(creamParticles[role.cream])) system->stopSystem();
    rubSoundOn = false;
  }
  role.node->runAction(eng::seq(eng::moveTo(kReturnSeconds, role.home), eng::delay(kReturnWaitSeconds)));
}

// ---- step 1: the ordered cake onto the tray
void GamePlayScenePuzzle::cakeOnTray(int c) {
  using namespace eng;
  const Customer& customer = kCustomerTable[c];
  orderedCakeEnabled[c] = orderedCakeDragged[c] = false;
  Node* cake = cakes[customer.cake];
  cake->runAction(seq(moveTo(kStepSeconds, kCakeOnTray), call([this, c, cake] {
                        bigCakes[c]->setVisible(true);
                        cake->setVisible(false);
                        for (const char* sound : kCustomerTable[c].cakeSounds) playEffect(sound, false);
                        express(c, "express_0");
                      }),
                      delay(1.5f), call([this, c] { express(c, "breathing"); }), delay(1), call([this, c] {
                        const Customer& t = kCustomerTable[c];
                        orderedCreamEnabled[c] = true;
                        spareCreamEnabled[t.cream] = false;
                        indicationTimeline->play(t.creamHint, true);
                      })));
}

// ---- step 2: rubbing the ordered cream over the tray
void GamePlayScenePuzzle::rub(int c, eng::Vec2) {
  const Customer& customer = kCustomerTable[c];
  eng::Node* layer = creamLayers[c];
  if (customer.freezeOnRub) indicationTimeline->gotoFrameAndPause(0);
  layer->setVisible(true);
  if (!rubSoundOn) {
    rubSoundOn = true;
    playEffect("sounds/painting/rubbing-colours.mp3", true);
  }
  eng::ParticleSystem* system = particle(creamParticles[customer.cream]);
  if (system && !system->isActive()) system->resetSystem();
  if (customer.layerByScale) {
    float s = layer->scaleX();
    if (s < 1.0f) {
      float grown = static_cast<float>(static_cast<double>(s) + kScaleStep);
      layer->setScale(grown, grown);
      return;
    }
  } else if (layer->opacity() <= kOpacityStop) {
    layer->setOpacity(static_cast<uint8_t>(layer->opacity() + 1));
    return;
  }
  completeCream(c);
}

void GamePlayScenePuzzle::completeCream(int c) {
  using namespace eng;
  const Customer& customer = kCustomerTable[c];
  stopAllEffect();
  rubSoundOn = false;
  creamLayers[c]->setOpacity(255);
  if (auto* system = particle(creamParticles[customer.cream])) system->stopSystem();
  playEffect(kCompletion, false);
  playEffect("sounds/spa-scene/speaking/mask.mp3", false);
  explode();
  orderedCreamEnabled[c] = orderedCreamDragged[c] = false;
  creams[customer.cream]->runAction(
      seq(call([this, c] {
            for (const char* voice : kCustomerTable[c].creamVoices) playEffect(voice, false);
            playEffect(kRightly, false);
          }),
          moveTo(kReturnSeconds, kCreamHomes[customer.cream]), call([this, c] { express(c, "express_0"); }),
          delay(1.5f), call([this, c] { express(c, "breathing"); }), delay(0.5f), call([this, c] {
            const Customer& t = kCustomerTable[c];
            spareCreamEnabled[t.cream] = true;
            orderedToppingEnabled[c] = true;
            spareToppingEnabled[t.topping] = false;
            indicationTimeline->play(t.toppingHint, true);
          })));
}

// ---- step 3: the ordered topping onto the large cake
void GamePlayScenePuzzle::toppingOnCake(int c) {
  using namespace eng;
  const Customer& customer = kCustomerTable[c];
  orderedToppingEnabled[c] = orderedToppingDragged[c] = false;
  Node* topping = toppings[customer.topping];
  topping->runAction(seq(moveTo(kStepSeconds, kToppingAbove), moveTo(kStepSeconds, kToppingOnCake),
                         call([this, c, topping] {
                           cakeToppings[c]->setVisible(true);
                           topping->setVisible(false);
                         }),
                         moveTo(kReturnSeconds, kToppingHomes[customer.topping]), call([this, c, topping] {
                           topping->setVisible(true);
                           if (kCustomerTable[c].completionBeforeTopping) playEffect(kCompletion, false);
                           playEffect(kRightly, false);
                           explode();
                           express(c, "express_0");
                         }),
                         delay(1.5f), call([this, c] {
                           const Customer& t = kCustomerTable[c];
                           express(c, "breathing");
                           spareToppingEnabled[t.topping] = true;
                           sceneTimeline->play(t.boxCome, false);
                           boxes[c]->setLocalZOrder(1);
                         }),
                         delay(1), call([this, c] {
                           if (kCustomerTable[c].toppingHandArrow) sceneTimeline->play("handArrow4", false);
                           bigCakeEnabled[c] = true;
                         })));
}

// ---- step 4: the large cake into the box (the scene file's animation carries it in)
void GamePlayScenePuzzle::bigCakeInBox(int c) {
  using namespace eng;
  bigCakeEnabled[c] = bigCakeDragged[c] = false;
  runAction(seq(call([this, c] {
                  const Customer& t = kCustomerTable[c];
                  sceneTimeline->play(t.cakeInBox, false);
                  for (const char* sound : t.inBoxSounds) playEffect(sound, false);
                  express(c, "express_0");
                }),
                delay(1.5f), call([this, c] {
                  express(c, "breathing");
                  if (kCustomerTable[c].inBoxHandArrow) sceneTimeline->play("handArrow5", false);
                  boxEnabled[c] = true;
                })));
}

// ---- step 5: the box to the customer, and the next customer walks in
void GamePlayScenePuzzle::boxToCustomer(int c) {
  using namespace eng;
  boxEnabled[c] = boxDragged[c] = false;
  std::vector<ActionPtr> steps;
  steps.push_back(call([this, c] {
    for (bool& enabled : spareToppingEnabled) enabled = true;
    sceneTimeline->play(kCustomerTable[c].boxMoveOut, false);
    if (c + 1 < kCustomers) spareCakeEnabled[kCustomerTable[c + 1].cake] = false;
    express(c, "express_0");
  }));
  steps.push_back(delay(1.5f));
  steps.push_back(call([this, c] {
    express(c, "breathing");
    if (c == 0) {
      explode();
      playEffect(kPickBox, false);
      playEffect("sounds/puzzle/speaking/when-girl-pick-box.mp3", false);
    } else if (c == 1) {
      explode();
      playEffect(kRightly, false);
    } else {
      playEffect(kPickBox, false);
      playEffect("sounds/puzzle/speaking/when-uncle-pick-cake-box.mp3", false);
      explode();
      shakeNodeEase(frame.next, 10, 5, 0.5f);
    }
  }));
  if (c + 1 < kCustomers) {
    nextCustomerArrives(c, steps);
  } else {
    steps.push_back(delay(1));
  }
  runAction(seq(std::move(steps)));
}

void GamePlayScenePuzzle::nextCustomerArrives(int c, std::vector<eng::ActionPtr>& steps) {
  using namespace eng;
  int next = c + 1;
  const Arrival& arrival = kArrivals[c];
  steps.push_back(delay(1));
  steps.push_back(call([this, next, &arrival] {
    customerTimelines[next][1]->play("blinking", true);
    customerTimelines[next][0]->play("walking", true);
    sceneTimeline->play(arrival.walkIn, false);
  }));
  steps.push_back(delay(3));
  steps.push_back(call([this, next, &arrival] {
    playEffect(arrival.voice, false);
    express(next, "breathing");
    sceneTimeline->play(arrival.popup, false);
  }));
  steps.push_back(delay(1.5f));
  steps.push_back(call([this, next, &arrival] {
    orderedCakeEnabled[next] = true;
    indicationTimeline->play(arrival.hint, true);
  }));
}
