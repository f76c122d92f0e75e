/*
 * Builds a payment counter whose objects are all rows of one DragItems table, and routes touches
 * to them. addRows() gives each row its home, pick extras, drop test and drop call-back;
 * touchBegan() then picks rows, touchMoved() lets them follow and touchEnded() releases them. Rows
 * are found by arithmetic in row(), not by search, so the order in which they are added is
 * binding. The counter's own items come first, followed by one equal block of notes, goods and bag
 * for each customer. Nodes must be looked up before the rows are built.
 */
#include "scenes/cashcounter/GamePlayScenePayment.h"

#include "base/keys.h"
#include "bridge/Messages.h"
#include "bridge/NDKHelper.h"
#include "engine/core/log.h"
#include "engine/services/store.h"

using namespace payment;
using eng::Node;
using Kind = GamePlayScenePayment::Kind;

namespace {

// Members not named here keep FrameConfig's defaults. Designators have to stay in the order in
// which the members are declared.
const FrameConfig kFrame = {
    .intro = {.popupNode = "popUp",
              .popupTitle = "popUp/5.png",
              .boyVoice = "sounds/popups/Cashing/boy-popup.mp3",
              .girlVoice = "sounds/popups/Cashing/girl-popup.mp3"},
    .layout = {.soundButtonAt = {930, 445}},
    .exits = {.homeStoresPaymentRecived = true},
    .photo = FramePhoto{.cardZOrderStepOnSave = true},
};

// How many items of each kind the counter has (per customer for notes, goods and the bag), in row order.
constexpr int kKindCount[] = {1, 1, kKeyChoices, 1, kSlotChips, kButtons, kNotes, kGoods, 1};
constexpr int kCounterKinds = static_cast<int>(Kind::Note);  // Towel .. Button; the rest belong to a customer

// Adds up the counts of the kinds before this one. With the items listed in the order tables below
// (5 key choices, 4 slot chips, 4 buttons), Button starts at 1 + 1 + 5 + 1 + 4 = 12 and Note at
// 16.
constexpr int firstRow(int kind) {
  int first = 0;
  for (int k = 0; k < kind; ++k) first += kKindCount[k];
  return first;
}
constexpr int kRowsPerCustomer = kNotes + kGoods + 1;

// The orders in which a move and a release serve the items of the counter; the customers' notes, goods
// and bag follow, customer by customer, in the same order for both.
struct ItemRef {
  Kind kind;
  int index;
};
// Holds the same sixteen items as kReleaseOrder in another sequence: here key choice 1 comes after
// 4, slot chip 3 before 2, and the buttons run 0, 1, 2, 3 instead of 0, 3, 2, 1. A new counter
// item belongs in both lists.
constexpr ItemRef kMoveOrder[] = {
    {Kind::Towel, 0},     {Kind::Key, 0},       {Kind::KeyChoice, 0}, {Kind::KeyChoice, 2},
    {Kind::KeyChoice, 3}, {Kind::KeyChoice, 4}, {Kind::KeyChoice, 1}, {Kind::Chip, 0},
    {Kind::SlotChip, 0},  {Kind::SlotChip, 1},  {Kind::SlotChip, 3},  {Kind::SlotChip, 2},
    {Kind::Button, 0},    {Kind::Button, 1},    {Kind::Button, 2},    {Kind::Button, 3},
};
constexpr ItemRef kReleaseOrder[] = {
    {Kind::Towel, 0},     {Kind::Key, 0},       {Kind::KeyChoice, 0}, {Kind::KeyChoice, 1},
    {Kind::KeyChoice, 2}, {Kind::KeyChoice, 3}, {Kind::KeyChoice, 4}, {Kind::Chip, 0},
    {Kind::SlotChip, 0},  {Kind::SlotChip, 1},  {Kind::SlotChip, 2},  {Kind::SlotChip, 3},
    {Kind::Button, 0},    {Kind::Button, 3},    {Kind::Button, 2},    {Kind::Button, 1},
};
constexpr ItemRef kCustomerOrder[] = {
    {Kind::Note, 0},  {Kind::Note, 1},  {Kind::Note, 2},  {Kind::Note, 3},
    {Kind::Goods, 0}, {Kind::Goods, 1}, {Kind::Goods, 2}, {Kind::Bag, 0},
};

std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

// World boxes are compared because the two nodes may hang under different parents, where local
// boxes would not share a coordinate space.
bool meets(const Node* a, const Node* b) { return a->worldBoundingBox().intersects(b->worldBoundingBox()); }

}  // namespace

eng::Scene* GamePlayScenePayment::createScene() { return createSceneWith<GamePlayScenePayment>(); }

GamePlayScenePayment* GamePlayScenePayment::create() { return createLayer<GamePlayScenePayment>(); }

GamePlayScenePayment::GamePlayScenePayment() : frame(this, kFrame), items(frame) {}

// Counter kinds ignore c; the others skip one block per customer. With 4 notes and 3 goods a block
// has 8 rows and Goods starts at 20, so goods 1 of customer 1 is row 20 + 8 + 1 = 29. The cast
// makes the order of Kind part of this layout.
int GamePlayScenePayment::row(Kind kind, int index, int c) {
  int k = static_cast<int>(kind);
  int first = k < kCounterKinds ? firstRow(k) : firstRow(k) + c * kRowsPerCustomer;
  return first + index;
}

// ---- building

bool GamePlayScenePayment::init() {
  if (!loadAd::init()) return false;
  adRequest();  // its offer goes out before the banner squeeze's "showAd"
  frame.prepareLayer([this](eng::Touch& t) { return touchBegan(t); },
                     [this](eng::Touch& t) { touchMoved(t); }, [this](eng::Touch& t) { touchEnded(t); });
  root = frame.loadRoot("payment.csb");
  sceneTimeline = eng::Timeline::load("payment.csb");
  // Has to come before addRows(): the drop tests copy the target pointers while the rows are
  // built, so a target looked up later would not reach them.
  lookUpNodes();
  frame.build(root, nullptr);
  addRows();
  frame.setPopupTitle();
  frame.runIntroTimelines();
  return true;
}

// The rewarded video of the cash counter is offered once, until it has been watched.
void GamePlayScenePayment::adRequest() {
  eng::Store& store = eng::store();
  // A missing unityAdHaveSceen reads as true, so the offer goes out only when the flag has been
  // stored as false.
  if (store.getBool(keys::video10Viewed, false) || store.getBool(keys::unityAdHaveSceen, true)) return;
  // Set before the message goes out, so another visit makes no second offer unless the flag is
  // stored as false again.
  store.setBool(keys::unityAdHaveSceen, true);
  SendMessageWithParams(msg::callUnityAd10, nullptr);
}

void GamePlayScenePayment::lookUpNodes() {
  dust = root->need("dust");
  Node* particle = root->need("dustParticle");
  // Null when the node is of another type, which is why onEnterStage() tests the pointer before
  // using it.
  dustParticle = dynamic_cast<eng::ParticleSystem*>(particle);
  if (!dustParticle && !particle->isStandIn())
    eng::log("payment.csb: node \"dustParticle\" is not a particle system");
  lockDummy = root->need("lockDummy");
  lock = root->need("lock");
  lockPart = root->need("lockPart");
  machine = root->need("machine");
  // Searched under the machine, not under the root like the other nodes.
  machineShadow = machine->need("shadow");
  chipDummy = root->need("chipDummy");
  padBtn = root->need("padBtn");
  scanner = root->need("scanner");
  dummyr = root->need("dummyr");
  bagDummy = root->need("bagDummy");
  charDummy = root->need("charDummy");
  sceneHand = root->need("hand");
  for (int c = 0; c < kCustomers; ++c) {
    customer[c].yellow = root->need(kCustomerTable[c].yellow);
    customer[c].green = root->need(kCustomerTable[c].green);
    customer[c].bagPart = root->need(kCustomerTable[c].bagPart);
  }
}

// ---- the draggable items

void GamePlayScenePayment::addRows() {
  // These calls must follow the order of kKindCount, and index order within a kind, because row()
  // computes each position from those counts.
  addRow(Kind::Towel, 0, 0, "towel", kTowelHome);
  addRow(Kind::Key, 0, 0, "key", kKeyHome);
  for (int i = 0; i < kKeyChoices; ++i)
    addRow(Kind::KeyChoice, i, 0, numbered("key", i + 1), kKeyChoiceHomes[i]);
  addRow(Kind::Chip, 0, 0, "chip", kChipHome);
  for (int i = 0; i < kSlotChips; ++i)
    addRow(Kind::SlotChip, i, 0, numbered("chip", i + 1), kSlotChipHomes[i]);
  // The leading space is part of the node name that is looked up; trimming it would ask for a
  // different node.
  for (int i = 0; i < kButtons; ++i) addRow(Kind::Button, i, 0, numbered(" butn", i + 1), kButtonHomes[i]);
  // One complete block per customer, as row() expects; grouping all notes first, then all goods,
  // would break its arithmetic.
  for (int c = 0; c < kCustomers; ++c) {
    const payment::Customer& info = kCustomerTable[c];
    for (int i = 0; i < kNotes; ++i) addRow(Kind::Note, i, c, info.notes[i], kNoteHomes[i]);
    for (int i = 0; i < kGoods; ++i) addRow(Kind::Goods, i, c, info.goods[i], kGoodsHomes[i]);
    addRow(Kind::Bag, 0, c, info.bag, kBagHome);
  }
  setOrders();
}

// Fills in one row and appends it. The kind selects the pick extras, drop test and drop call-back;
// the towel and the key also get steps of their own for the release and the time after the glide
// home.
void GamePlayScenePayment::addRow(Kind kind, int index, int c, const std::string& name, eng::Vec2 home) {
  DragItem row;
  row.node = root->need(name);
  row.home = home;
  row.homeSeconds = kReturnSeconds;
  row.pickedZ = kPickedZ;
  setPickExtras(row, kind, c);
  row.dropTest = dropTest(kind, index, row.node);
  row.onDrop = drop(kind, index, c);
  if (kind == Kind::Towel) {
    // The row is looked up when the call-back runs: the local `row` is moved into the table below
    // and is gone by then.
    row.onRelease = [this] { releaseTowel(itemRow(Kind::Towel)); };
    // Copies the node pointer and not the row, for the same reason. The towel was enlarged by its
    // pick and gets its resting scale back here.
    row.afterHome = [node = row.node](TimedSteps& legs) {
      legs.afterLegs([node] { node->setScale(kTowelRestScale, kTowelRestScale); }).wait(kReturnSeconds);
    };
  } else if (kind == Kind::Key) {
    row.onRelease = [this] { releaseKey(itemRow(Kind::Key)); };
    // The reverse order of the towel's steps: the key waits first, then its hint loops again.
    row.afterHome = [this](TimedSteps& legs) {
      legs.wait(kReturnSeconds).afterLegs([this] { loop("handMove2"); });
    };
  }
  int at = items.add(std::move(row));
  // A wrong position is only logged and the row stays where it landed, so later look-ups through
  // row() would reach the wrong item.
  if (at != GamePlayScenePayment::row(kind, index, c))
    eng::log("cash counter: item \"%s\" out of row order", name.c_str());
}

// What a pick does besides raising the item: the scene timeline's pose, the neighbours raised or hidden.
void GamePlayScenePayment::setPickExtras(DragItem& row, Kind kind, int c) {
  Node* item = row.node;
  // Refers to a member of the layer, so the call-backs may keep the reference; they read the nodes
  // in it at the moment of the pick.
  CustomerNodes& parts = customer[c];
  switch (kind) {
    case Kind::Towel:
      row.onPick = [this, item] {
        pauseAt(kTowelPickFrame);
        item->setScale(kTowelHeldScale, kTowelHeldScale);
        loop("handMove1");
      };
      break;
    case Kind::Key:
      row.onPick = [this] { pauseAt(kKeyPickFrame); };
      break;
    case Kind::KeyChoice:
      row.onPick = [this] {
        pauseAt(kKeyChoicePickFrame);
        lockPart->setLocalZOrder(kAboveZ);
      };
      break;
    case Kind::Chip:
      row.onPick = [this] { pauseAt(kChipPickFrame); };
      break;
    case Kind::SlotChip:
    case Kind::Button:
      break;
    case Kind::Note:
      row.onPick = [&parts] {
        for (Node* raised : {parts.yellow, parts.green}) raised->setLocalZOrder(kPickedZ);
      };
      break;
    case Kind::Goods:
      row.onPick = [this, &parts, c] {
        pauseAt(kCustomerTable[c].goodsFrame);
        // The bag is looked up at the pick because its row does not exist yet when the goods' rows
        // are built. Bag and bagPart are raised together with the goods.
        for (Node* raised : {node(Kind::Bag, 0, c), parts.bagPart}) raised->setLocalZOrder(kPickedZ);
      };
      break;
    case Kind::Bag:
      row.onPick = [&parts] { parts.bagPart->setVisible(false); };
      break;
  }
}

std::function<bool(eng::Vec2)> GamePlayScenePayment::dropTest(Kind kind, int index, Node* node) {
  // Both pointers are copied into the test, which compares the item's box with the target's and
  // ignores the finger's position.
  auto over = [node](Node* target) { return [node, target](eng::Vec2) { return meets(node, target); }; };
  switch (kind) {
    case Kind::Towel:
      // The towel is the exception: the finger's point must lie on the dust, and an overlap of the
      // boxes is not enough.
      return [this](eng::Vec2 p) { return hits(dust, p); };
    case Kind::Key:
      return over(lockDummy);
    case Kind::KeyChoice:
      // Of the key choices only kOpeningKey gets a test against the lock. The others get an empty
      // function, which must be checked before it is called, since calling an empty std::function
      // throws.
      if (index != kOpeningKey) return nullptr;
      return over(lock);
    case Kind::Chip:
    case Kind::Button:
      return over(machine);
    case Kind::SlotChip:
      return over(chipDummy);
    case Kind::Note:
      return over(dummyr);
    case Kind::Goods:
      return over(bagDummy);
    case Kind::Bag:
      return over(charDummy);
  }
  return nullptr;
}

// The counterpart of dropTest(): the call-back for a drop that passed. Item and customer numbers
// are copied into it, so one handler serves all items of a kind.
std::function<void()> GamePlayScenePayment::drop(Kind kind, int i, int c) {
  switch (kind) {
    case Kind::Towel:
      return [this] { rub(); };
    case Kind::Key:
      return [this] { keyPlaced(); };
    case Kind::KeyChoice:
      return [this] { lockOpened(); };
    case Kind::Chip:
      return [this] { chipInserted(); };
    case Kind::SlotChip:
      return [this, i] { slotChipPlaced(i); };
    case Kind::Button:
      return [this, i] { buttonFitted(i); };
    case Kind::Note:
      return [this, c, i] { notePaid(c, i); };
    case Kind::Goods:
      return [this, c, i] { goodsPacked(c, i); };
    case Kind::Bag:
      return [this, c] { bagHandedOver(c); };
  }
  return nullptr;
}

void GamePlayScenePayment::setOrders() {
  // Turns the item lists into row numbers: the counter's sixteen entries, then the eight of
  // kCustomerOrder once per customer. row() is called without a customer for the counter, whose
  // kinds do not depend on one.
  auto order = [](const ItemRef* refs, size_t n, std::vector<int>* out) {
    for (size_t i = 0; i < n; ++i) out->push_back(row(refs[i].kind, refs[i].index));
    for (int c = 0; c < kCustomers; ++c) {
      for (const ItemRef& ref : kCustomerOrder) out->push_back(row(ref.kind, ref.index, c));
    }
  };
  order(kMoveOrder, std::size(kMoveOrder), &moveOrder);
  order(kReleaseOrder, std::size(kReleaseOrder), &releaseOrder);
}

// ---- entering the stage

void GamePlayScenePayment::onEnterStage() {
  loadAd::onEnterStage();
  playbackGroundMusic("bg.mp3");
  frame.addRoot(0);
  frame.addSoundButton();
  frame.addPhotoBorder();
  // Keeps the dust from being emitted as soon as the scene opens.
  if (dustParticle) dustParticle->stopSystem();
  frame.addParticles();
  sceneHand->setLocalZOrder(kSceneHandZ);
  sceneTimeline->runOn(root);
  frame.addHintHand();
  frame.addExitLayer();
}

// The opening: the intro popup, then the towel; times from the start of the intro.
void GamePlayScenePayment::onEntered() {
  loadAd::onEntered();
  stopAllEffect();
  std::vector<eng::TimedStep> steps = frame.introSteps([this] {
    playEffect("sounds/collection/speaking/start.mp3", false);
    play("btnGridCome");
  });
  // The towel is the first item to be enabled, at the same moment as its looped animation starts.
  steps.push_back({ActivityFrame::kIntroSeconds + kTowelOpensAfterIntro, [this] {
                     loop("towelAni");
                     itemRow(Kind::Towel).enabled = true;
                   }});
  runAction(eng::at(std::move(steps)));
}

void GamePlayScenePayment::onScreenShot(bool succeeded, const std::string& path) {
  frame.onScreenShot(succeeded, path);
}

// ---- touch routing

bool GamePlayScenePayment::touchBegan(eng::Touch& touch) {
  if (!isSceneTouchEnable()) return false;
  eng::Vec2 p = convertToNodeSpace(touch.location());
  frame.burstAt(p);
  // A hit on Home ends the touch here, before any item can be picked.
  if (frame.tryHome(p)) return false;
  frame.tryCardCross(touch.location());
  frame.tryCardSave(touch.location());
  // The results of the single picks for towel, key and chip are not used, so handling goes on
  // after a hit; a hit in one of the groups returns at once and skips all that follows.
  items.pick(row(Kind::Towel), p);
  items.pick(row(Kind::Key), p);
  if (pickAny(Kind::KeyChoice, kKeyChoices, 0, p)) return true;
  items.pick(row(Kind::Chip), p);
  if (pickAny(Kind::SlotChip, kSlotChips, 0, p)) return true;
  pressPad(p);
  if (pickAny(Kind::Button, kButtons, 0, p)) return true;
  for (int c = 0; c < kCustomers; ++c) {
    // Scanning is tried before the same customer's items, and it does not end the handling either.
    scan(c, p);
    if (pickCustomerItems(c, p)) return true;
  }
  // Reached only when no group and no customer's item was hit, so the camera does not react to a
  // touch that picked one of those.
  frame.tryCamera(p);
  return true;
}

void GamePlayScenePayment::touchMoved(eng::Touch& touch) {
  eng::Vec2 p = convertToNodeSpace(touch.location());
  frame.burstMove(p);
  items.followAll(p, moveOrder);
}

void GamePlayScenePayment::touchEnded(eng::Touch&) {
  frame.burstStop();
  // Releases follow their own list, which differs from the one used for moves.
  items.releaseAll(releaseOrder);
}

bool GamePlayScenePayment::pickAny(Kind kind, int count, int c, eng::Vec2 p) {
  // Stops at the first row that accepts the touch, so overlapping items of one kind are not picked
  // together; the lowest index wins.
  for (int i = 0; i < count; ++i) {
    if (items.pick(row(kind, i, c), p)) return true;
  }
  return false;
}

// Notes, then goods, then the bag; any hit ends the touch's handling.
bool GamePlayScenePayment::pickCustomerItems(int c, eng::Vec2 p) {
  // The || operators stop at the first hit, so a note lying over the goods or the bag is picked
  // alone.
  return pickAny(Kind::Note, kNotes, c, p) || pickAny(Kind::Goods, kGoods, c, p) ||
         pickAny(Kind::Bag, 1, c, p);
}
