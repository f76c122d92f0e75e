#include "scenes/cashcounter/GamePlayScenePayment.h"

#include "base/keys.h"
#include "bridge/Messages.h"
#include "bridge/NDKHelper.h"
#include "engine/log.h"
#include "engine/store.h"
#include "scenes/cashcounter/PaymentTables.h"
#include "scenes/selection/GamePlaySceneSelection.h"

using namespace payment;
using eng::at;
using eng::Node;
using Kind = GamePlayScenePayment::Kind;

namespace {

const FrameConfig kFrame = {
    "popUp",
    "popUp/5.png",
    "sounds/popups/Cashing/boy-popup.mp3",
    "sounds/popups/Cashing/girl-popup.mp3",
    /*buttonSprites=*/false,
    /*hasNext=*/false,
    /*hasCamera=*/true,
    /*hintHand=*/true,
    /*soundButtonAt=*/{930, 445},
    /*exitLayerZ=*/30,
    /*explosionZ=*/6,
    /*eyeFollow=*/false,
    /*eyeFactorBegan=*/0,
    /*eyeFactorMoved=*/0,
    /*cardZOrderStepOnSave=*/true,
    /*homeStoresPaymentRecived=*/true,
    /*leaveDisablesTouch=*/false,
    /*nextInterstitial=*/false,
    /*hideOnCapture=*/nullptr,
    &GamePlaySceneSelection::createScene,
    /*nextScene=*/nullptr,
};

// Opening, counted from the end of the intro popup.
constexpr double kTowelOpensAt = 1.2;
// Stage sequences, counted from the drop (or tap) that starts them; each sum is one wait of the chain.
constexpr double kKeyFoundAt = 1.8333, kLockGoneAt = kKeyFoundAt + 1, kChipOpensAt = kLockGoneAt + 1;
constexpr double kChipHintAt = 0.7, kSlotChipsOpenAt = kChipHintAt + 0.7;
constexpr double kChipsPadAfter = 0.7;  // after "chipDone"
constexpr double kButtonsComeAt = 1, kButtonsOpenAt = kButtonsComeAt + 1;
constexpr double kMachineReadyAt = 1.2, kGoodsComeAt = kMachineReadyAt + 0.5, kScanHintAt = kGoodsComeAt + 1;
constexpr double kScanDoneAt = 3, kNextScanAt = kScanDoneAt + 1;
constexpr double kNotesHintAt = kScanDoneAt + 1.5, kNotesOpenAt = kNotesHintAt + 1;
constexpr double kMoneyDoneAt = 1.2, kBagComesAt = kMoneyDoneAt + 1.9, kGoodsOpenAt = kBagComesAt + 1;
constexpr double kCustomerComesAt = 1.2, kBagOpensAt = kCustomerComesAt + 2;
constexpr double kCustomerGoneAt = 2.2, kNextCustomerScanAt = kCustomerGoneAt + 1;

// The orders in which a move and a release serve the items of the counter; the customers' notes, goods
// and bag follow, customer by customer, in the same order for both.
struct ItemRef {
  Kind kind;
  int index;
};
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

bool meets(const Node* a, const Node* b) { return a->worldBoundingBox().intersects(b->worldBoundingBox()); }

}  // namespace

eng::Scene* GamePlayScenePayment::createScene() { return createSceneWith<GamePlayScenePayment>(); }

GamePlayScenePayment* GamePlayScenePayment::create() { return createLayer<GamePlayScenePayment>(); }

GamePlayScenePayment::GamePlayScenePayment() : frame(this, kFrame), cameraEnabled(frame.cameraEnabled) {}

// ---- building

bool GamePlayScenePayment::init() {
  if (!loadAd::init()) return false;
  adRequest();  // its offer goes out before the banner squeeze's "showAd"
  frame.prepareLayer([this](eng::Touch& t) { return touchBegan(t); },
                     [this](eng::Touch& t) { touchMoved(t); }, [this](eng::Touch& t) { touchEnded(t); });
  root = frame.loadRoot("payment.csb");
  sceneTimeline = eng::Timeline::load("payment.csb");
  lookUpNodes();
  setUpItems();
  frame.build(root, nullptr);
  frame.setPopupTitle();
  frame.runIntroTimelines();
  return true;
}

// The rewarded video of the cash counter is offered once, until it has been watched.
void GamePlayScenePayment::adRequest() {
  eng::Store& store = eng::store();
  if (store.getBool(keys::video10Viewed, false) || store.getBool(keys::unityAdHaveSceen, true)) return;
  store.setBool(keys::unityAdHaveSceen, true);
  SendMessageWithParams(msg::callUnityAd10, nullptr);
}

void GamePlayScenePayment::lookUpNodes() {
  dust = root->need("dust");
  Node* particle = root->need("dustParticle");
  dustParticle = dynamic_cast<eng::ParticleSystem*>(particle);
  if (!dustParticle && !particle->isStandIn())
    eng::log("payment.csb: node \"dustParticle\" is not a particle system");
  lockDummy = root->need("lockDummy");
  lock = root->need("lock");
  lockPart = root->need("lockPart");
  machine = root->need("machine");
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

void GamePlayScenePayment::addItem(Kind kind, int index, int c, const std::string& name, bool* enabled,
                                   bool* dragged, eng::Vec2 home) {
  items.push_back({kind, index, c, root->need(name), enabled, dragged, home});
}

void GamePlayScenePayment::setUpItems() {
  addItem(Kind::Towel, 0, 0, "towel", &towelEnabled, &towelDragged, kTowelHome);
  addItem(Kind::Key, 0, 0, "key", &keyEnabled, &keyDragged, kKeyHome);
  for (int i = 0; i < kKeyChoices; ++i)
    addItem(Kind::KeyChoice, i, 0, numbered("key", i + 1), &keyChoiceEnabled[i], &keyChoiceDragged[i],
            kKeyChoiceHomes[i]);
  addItem(Kind::Chip, 0, 0, "chip", &chipEnabled, &chipDragged, kChipHome);
  for (int i = 0; i < kSlotChips; ++i)
    addItem(Kind::SlotChip, i, 0, numbered("chip", i + 1), &slotChipEnabled[i], &slotChipDragged[i],
            kSlotChipHomes[i]);
  for (int i = 0; i < kButtons; ++i)
    addItem(Kind::Button, i, 0, numbered(" butn", i + 1), &buttonEnabled[i], &buttonDragged[i],
            kButtonHomes[i]);
  for (int c = 0; c < kCustomers; ++c) {
    const payment::Customer* info = &kCustomerTable[c];
    for (int i = 0; i < kNotes; ++i)
      addItem(Kind::Note, i, c, info->notes[i], &noteEnabled[c][i], &noteDragged[c][i], kNoteHomes[i]);
    for (int i = 0; i < kGoods; ++i)
      addItem(Kind::Goods, i, c, info->goods[i], &goodsEnabled[c][i], &goodsDragged[c][i], kGoodsHomes[i]);
    addItem(Kind::Bag, 0, c, info->bag, &bagEnabled[c], &bagDragged[c], kBagHome);
  }
  auto order = [this](const ItemRef* refs, size_t n, std::vector<Item*>* out) {
    for (size_t i = 0; i < n; ++i) out->push_back(find(refs[i].kind, refs[i].index));
    for (int c = 0; c < kCustomers; ++c) {
      for (const ItemRef& ref : kCustomerOrder) out->push_back(find(ref.kind, ref.index, c));
    }
  };
  order(kMoveOrder, std::size(kMoveOrder), &moveOrder);
  order(kReleaseOrder, std::size(kReleaseOrder), &releaseOrder);
}

GamePlayScenePayment::Item* GamePlayScenePayment::find(Kind kind, int index, int c) {
  for (Item& item : items) {
    if (item.kind == kind && item.index == index && item.customer == c) return &item;
  }
  return nullptr;
}

// ---- entering the stage

void GamePlayScenePayment::onEnterStage() {
  loadAd::onEnterStage();
  playbackGroundMusic("bg.mp3");
  frame.addRoot(0);
  frame.addSoundButton();
  frame.addPhotoBorder();
  if (dustParticle) dustParticle->stopSystem();
  frame.addParticles();
  sceneHand->setLocalZOrder(kSceneHandZ);
  sceneTimeline->runOn(root);
  frame.addHintHand();
  frame.addExitLayer();
}

void GamePlayScenePayment::onEntered() {
  loadAd::onEntered();
  stopAllEffect();
  runAction(eng::seq(frame.introAction([this] {
    playEffect("sounds/collection/speaking/start.mp3", false);
    play("btnGridCome");
  }),
                     at({{kTowelOpensAt, [this] {
                            loop("towelAni");
                            towelEnabled = true;
                          }}})));
}

void GamePlayScenePayment::onScreenShot(bool succeeded, const std::string& path) {
  frame.onScreenShot(succeeded, path);
}

// ---- touch routing

eng::Vec2 GamePlayScenePayment::toRoot(eng::Vec2 p) const {
  return root->convertToNodeSpace(convertToWorldSpace(p));
}

bool GamePlayScenePayment::touchBegan(eng::Touch& touch) {
  if (!isSceneTouchEnable()) return false;
  eng::Vec2 p = convertToNodeSpace(touch.location());
  frame.burstAt(p);
  if (frame.tryHome(p)) return false;
  frame.tryCardCross(touch.location());
  frame.tryCardSave(touch.location());
  pick(*find(Kind::Towel, 0), p);
  pick(*find(Kind::Key, 0), p);
  if (pickAny(Kind::KeyChoice, kKeyChoices, 0, p)) return true;
  pick(*find(Kind::Chip, 0), p);
  if (pickAny(Kind::SlotChip, kSlotChips, 0, p)) return true;
  pressPad(p);
  if (pickAny(Kind::Button, kButtons, 0, p)) return true;
  for (int c = 0; c < kCustomers; ++c) {
    scan(c, p);
    if (pickCustomerItems(c, p)) return true;
  }
  frame.tryCamera(p);
  return true;
}

void GamePlayScenePayment::touchMoved(eng::Touch& touch) {
  eng::Vec2 p = convertToNodeSpace(touch.location());
  frame.burstMove(p);
  for (Item* item : moveOrder) follow(*item, p);
}

void GamePlayScenePayment::touchEnded(eng::Touch&) {
  frame.burstStop();
  for (Item* item : releaseOrder) release(*item);
}

// ---- the drag pattern

bool GamePlayScenePayment::pickAny(Kind kind, int count, int c, eng::Vec2 p) {
  for (int i = 0; i < count; ++i) {
    if (pick(*find(kind, i, c), p)) return true;
  }
  return false;
}

// Notes, then goods, then the bag; any hit ends the touch's handling.
bool GamePlayScenePayment::pickCustomerItems(int c, eng::Vec2 p) {
  return pickAny(Kind::Note, kNotes, c, p) || pickAny(Kind::Goods, kGoods, c, p) ||
         pickAny(Kind::Bag, 1, c, p);
}

bool GamePlayScenePayment::pick(Item& item, eng::Vec2 p) {
  if (!*item.enabled || !hits(item.node, p)) return false;
  // A slide back still under way would drag the item away from the finger.
  item.node->stopActionByTag(kReturnTag);
  playEffect(kSelectionSound, false);
  *item.dragged = true;
  pickExtras(item);
  return true;
}

void GamePlayScenePayment::pickExtras(const Item& item) {
  Node* node = item.node;
  const payment::Customer* info = &kCustomerTable[item.customer];
  CustomerNodes& parts = customer[item.customer];
  switch (item.kind) {
    case Kind::Towel:
      pauseAt(kTowelPickFrame);
      node->setLocalZOrder(kPickedZ);
      node->setScale(kTowelHeldScale, kTowelHeldScale);
      loop("handMove1");
      break;
    case Kind::Key:
      pauseAt(kKeyPickFrame);
      node->setLocalZOrder(kPickedZ);
      break;
    case Kind::KeyChoice:
      pauseAt(kKeyChoicePickFrame);
      node->setLocalZOrder(kPickedZ);
      lockPart->setLocalZOrder(kAboveZ);
      break;
    case Kind::Chip:
      pauseAt(kChipPickFrame);
      node->setLocalZOrder(kPickedZ);
      break;
    case Kind::SlotChip:
    case Kind::Button:
      node->setLocalZOrder(kPickedZ);
      break;
    case Kind::Note:
      for (Node* raised : {parts.yellow, parts.green, node}) raised->setLocalZOrder(kPickedZ);
      break;
    case Kind::Goods:
      pauseAt(info->goodsFrame);
      for (Node* raised : {find(Kind::Bag, 0, item.customer)->node, parts.bagPart, node})
        raised->setLocalZOrder(kPickedZ);
      break;
    case Kind::Bag:
      parts.bagPart->setVisible(false);
      node->setLocalZOrder(kPickedZ);
      break;
  }
}

void GamePlayScenePayment::follow(Item& item, eng::Vec2 p) {
  if (!*item.enabled || !*item.dragged) return;
  item.node->setPosition(toRoot(p));
  frame.burstStop();
  if (dropped(item, p)) land(item);
}

bool GamePlayScenePayment::dropped(const Item& item, eng::Vec2 p) const {
  switch (item.kind) {
    case Kind::Towel:
      return hits(dust, p);
    case Kind::Key:
      return meets(item.node, lockDummy);
    case Kind::KeyChoice:
      return item.index == kOpeningKey && meets(item.node, lock);
    case Kind::Chip:
    case Kind::Button:
      return meets(item.node, machine);
    case Kind::SlotChip:
      return meets(item.node, chipDummy);
    case Kind::Note:
      return meets(item.node, dummyr);
    case Kind::Goods:
      return meets(item.node, bagDummy);
    case Kind::Bag:
      return meets(item.node, charDummy);
  }
  return false;
}

void GamePlayScenePayment::land(const Item& item) {
  switch (item.kind) {
    case Kind::Towel:
      return rub();
    case Kind::Key:
      return keyPlaced();
    case Kind::KeyChoice:
      return lockOpened();
    case Kind::Chip:
      return chipInserted();
    case Kind::SlotChip:
      return slotChipPlaced(item.index);
    case Kind::Button:
      return buttonFitted(item.index);
    case Kind::Note:
      return notePaid(item.customer, item.index);
    case Kind::Goods:
      return goodsPacked(item.customer, item.index);
    case Kind::Bag:
      return bagHandedOver(item.customer);
  }
}

void GamePlayScenePayment::release(Item& item) {
  if (!*item.dragged) return;
  if (item.kind == Kind::Towel) return releaseTowel(item);
  if (item.kind == Kind::Key) return releaseKey(item);
  *item.dragged = false;
  eng::Action* back = item.node->runAction(eng::moveTo(kReturnSeconds, item.home));
  back->setTag(kReturnTag);
}

// ---- stage 1: rubbing the dust off

// Every touch-moved event over the dust wipes one step, however short the move.
void GamePlayScenePayment::rub() {
  pauseAt(kRubFrame);
  if (!cleaningSoundOn) {
    cleaningSoundOn = true;
    playEffect("sounds/payment/reception-cleaning.mp3", true);
  }
  if (dustParticle && !dustParticle->isActive()) dustParticle->resetSystem();
  if (dust->opacity() >= kDustCleanBelow) {
    dust->setOpacity(static_cast<uint8_t>(dust->opacity() - 1));
    return;
  }
  cleaningDone();
}

void GamePlayScenePayment::cleaningDone() {
  stopAllEffect();
  cleaningSoundOn = false;
  dust->setOpacity(0);
  if (dustParticle) dustParticle->stopSystem();
  playEffect("sounds/completion.mp3", false);
  playEffect("sounds/spa-scene/speaking/mask.mp3", false);
  frame.explosion->resetSystem();
  towelEnabled = towelDragged = false;
  Node* towel = find(Kind::Towel, 0)->node;
  towel->runAction(eng::seq(
      eng::call([this] { playEffect("sounds/payment/speaking/cashing-machine-cleaning-done.mp3", false); }),
      eng::moveTo(kReturnSeconds, kTowelHome),
      eng::call([towel] { towel->setScale(kTowelRestScale, kTowelRestScale); }), eng::delay(1),
      eng::call([this] {
        play("handMove2");
        keyEnabled = true;
      })));
}

// The dust keeps the opacity it has reached; the towel stays enabled so the rubbing can go on.
void GamePlayScenePayment::releaseTowel(Item& item) {
  stopAllEffect();
  if (dustParticle) dustParticle->stopSystem();
  cleaningSoundOn = towelDragged = false;
  Node* towel = item.node;
  eng::Action* back = towel->runAction(eng::seq(
      eng::moveTo(kReturnSeconds, kTowelHome),
      eng::call([towel] { towel->setScale(kTowelRestScale, kTowelRestScale); }), eng::delay(kReturnSeconds)));
  back->setTag(kReturnTag);
}

// ---- stages 2 and 3: the keys

void GamePlayScenePayment::keyPlaced() {
  keyEnabled = keyDragged = false;
  find(Kind::Key, 0)->node->setVisible(false);
  pauseAt(kKeyPlacedFrame);
  runAction(at({{0, [this] {
                   playEffect("sounds/payment/speaking/ri8-key-finding.mp3", false);
                   loop("handMove3");
                   for (bool& enabled : keyChoiceEnabled) enabled = true;
                 }}}));
}

void GamePlayScenePayment::releaseKey(Item& item) {
  stopAllEffect();
  if (dustParticle) dustParticle->stopSystem();
  cleaningSoundOn = keyDragged = false;
  eng::Action* back =
      item.node->runAction(eng::seq(eng::moveTo(kReturnSeconds, kKeyHome), eng::delay(kReturnSeconds),
                                    eng::call([this] { loop("handMove2"); })));
  back->setTag(kReturnTag);
}

// "key2" stays where it was dropped; the scene file takes the keys away with the lock.
void GamePlayScenePayment::lockOpened() {
  keyChoiceEnabled[kOpeningKey] = keyChoiceDragged[kOpeningKey] = false;
  runAction(at({
      {0,
       [this] {
         for (bool& enabled : keyChoiceEnabled) enabled = false;
         play("openLock");
       }},
      {kKeyFoundAt, [this] { playEffect("sounds/payment/key-find-out.mp3", false); }},
      {kLockGoneAt, [this] { pauseAt(kLockGoneFrame); }},
      {kChipOpensAt,
       [this] {
         loop("handMove4");
         chipEnabled = true;
       }},
  }));
}

// ---- stages 4 and 5: the chips

void GamePlayScenePayment::chipInserted() {
  chipEnabled = chipDragged = false;
  find(Kind::Chip, 0)->node->setVisible(false);
  runAction(at({
      {0, [this] { play("chipCome"); }},
      {kChipHintAt, [this] { play("handMove5"); }},
      {kSlotChipsOpenAt,
       [this] {
         for (bool& enabled : slotChipEnabled) enabled = true;
       }},
  }));
}

void GamePlayScenePayment::slotChipPlaced(int i) {
  slotChipEnabled[i] = slotChipDragged[i] = false;
  ++slotChipCount;
  runPath(find(Kind::SlotChip, i)->node, kSlotChipPaths[i].path, kSlotChipPaths[i].sounds, false);
  if (slotChipCount != kSlotChips) return;
  slotChipCount = kParkedCount;
  double done = i == kSlowLastChip ? kSlowChipsDoneAt : kChipsDoneAt;
  runAction(at({
      {done, [this] { play("chipDone"); }},
      {done + kChipsPadAfter,
       [this] {
         loop("btnsAni");
         padEnabled = true;
       }},
  }));
}

// ---- stages 6 and 7: the pad and the buttons

void GamePlayScenePayment::pressPad(eng::Vec2 p) {
  if (!padEnabled || !hits(padBtn, p)) return;
  playEffect(kSelectionSound, false);
  pauseAt(kPadFrame);
  padEnabled = false;
  runAction(at({
      {kButtonsComeAt, [this] { play("btnsGridCome1"); }},
      {kButtonsOpenAt,
       [this] {
         play("handArrowMove6");
         playEffect("sounds/payment/speaking/buttons-positioning.mp3", false);
         for (bool& enabled : buttonEnabled) enabled = true;
       }},
  }));
}

void GamePlayScenePayment::buttonFitted(int i) {
  buttonEnabled[i] = buttonDragged[i] = false;
  ++buttonCount;
  runPath(find(Kind::Button, i)->node, kButtonPaths[i].path, kButtonPaths[i].sounds, false);
  if (buttonCount != kButtons) return;
  buttonCount = kParkedCount;
  bool early = i == kEarlyScanButton;
  runAction(at({
      {kMachineReadyAt,
       [this] {
         pauseAt(kMachineReadyFrame);
         machineShadow->setVisible(false);
         for (int b = 0; b < kButtons; ++b) find(Kind::Button, b)->node->setVisible(false);
       }},
      {kGoodsComeAt,
       [this, early] {
         play("itemCome1");
         if (early) scanStepEnabled[0] = true;
       }},
      {kScanHintAt,
       [this, early] {
         showHintAtScanner();
         if (!early) scanStepEnabled[0] = true;
       }},
  }));
}

// ---- stages 8 to 15: the customers

void GamePlayScenePayment::showHintAtScanner() {
  frame.hand->setVisible(true);
  frame.hand->setPosition(kHintAtScanner);
}

void GamePlayScenePayment::scan(int c, eng::Vec2 p) {
  for (int k = 0; k < kScanStepsPerCustomer; ++k) {
    int step = c * kScanStepsPerCustomer + k;
    if (!scanStepEnabled[step] || !hits(scanner, p)) continue;
    playEffect(kSelectionSound, false);
    frame.hand->setVisible(false);
    scanStepEnabled[step] = false;
    runAction(scanSequence(c, k));
  }
}

eng::ActionPtr GamePlayScenePayment::scanSequence(int c, int k) {
  const payment::Customer* info = &kCustomerTable[c];
  auto scanning = [this, info, k] {
    play(info->scannerOn[k]);
    playEffect("sounds/payment/while-checking.mp3", false);
  };
  if (k + 1 < kScanStepsPerCustomer) {
    int next = c * kScanStepsPerCustomer + k + 1;
    return at({
        {0, scanning},
        {kScanDoneAt,
         [this, info, k] {
           play(info->itemCome[k]);
           stopAllEffect();
         }},
        {kNextScanAt,
         [this, next] {
           showHintAtScanner();
           scanStepEnabled[next] = true;
         }},
    });
  }
  return at({
      {0, scanning},
      {kScanDoneAt,
       [this, info, c] {
         stopAllEffect();
         raiseCounterParts(c);
         play(info->receiptOut);
         playEffect("sounds/payment/slip-coming.mp3", false);
       }},
      {kNotesHintAt,
       [this, info] {
         play(info->notesHint);
         playEffect("sounds/payment/speaking/cash-payment-screen-come.mp3", false);
       }},
      {kNotesOpenAt,
       [this, c] {
         for (bool& enabled : noteEnabled[c]) enabled = true;
         raiseCounterParts(c);
       }},
  });
}

void GamePlayScenePayment::raiseCounterParts(int c) {
  customer[c].yellow->setLocalZOrder(kPickedZ);
  customer[c].green->setLocalZOrder(kPickedZ);
}

void GamePlayScenePayment::notePaid(int c, int i) {
  const payment::Customer* info = &kCustomerTable[c];
  noteEnabled[c][i] = noteDragged[c][i] = false;
  ++noteCount[c];
  customer[c].yellow->setLocalZOrder(kAboveZ);
  runPath(find(Kind::Note, i, c)->node, kNotePaths[i], info->noteSounds[i], false);
  if (noteCount[c] != kNotes) return;
  noteCount[c] = kParkedCount;
  bool late = i == info->lateNote;
  runAction(at({
      {kMoneyDoneAt,
       [this, info, c, late] {
         play(info->moneyDone);
         if (late) playEffect(info->lateNoteSound, false);
         for (int n = 0; n < kNotes; ++n) find(Kind::Note, n, c)->node->setVisible(false);
       }},
      {kBagComesAt, [this, info] { play(info->bagCome); }},
      {kGoodsOpenAt,
       [this, info, c] {
         play(info->goodsHint);
         for (bool& enabled : goodsEnabled[c]) enabled = true;
       }},
  }));
}

void GamePlayScenePayment::goodsPacked(int c, int i) {
  const payment::Customer* info = &kCustomerTable[c];
  goodsEnabled[c][i] = goodsDragged[c][i] = false;
  ++goodsCount[c];
  customer[c].bagPart->setLocalZOrder(kAboveZ);
  runPath(find(Kind::Goods, i, c)->node, kGoodsPaths[i], info->goodsSounds[i], true);
  if (goodsCount[c] != kGoods) return;
  goodsCount[c] = kParkedCount;
  runAction(at({
      {kCustomerComesAt, [this, info] { play(info->customerCome); }},
      {kBagOpensAt,
       [this, info, c] {
         loop(info->bagHint);
         bagEnabled[c] = true;
       }},
  }));
}

void GamePlayScenePayment::bagHandedOver(int c) {
  const payment::Customer* info = &kCustomerTable[c];
  bagEnabled[c] = bagDragged[c] = false;
  bool last = c + 1 == kCustomers;
  std::vector<eng::TimedStep> steps = {
      {0,
       [this, info] {
         play(info->moveOut);
         for (const char* sound : info->moveOutSounds) {
           if (sound) playEffect(sound, false);
         }
       }},
      {kCustomerGoneAt,
       [this, info, last] {
         frame.explosion->resetSystem();
         play(info->afterMoveOut);
         if (last) frame.enableCamera();
       }},
  };
  if (!last) {
    int next = (c + 1) * kScanStepsPerCustomer;
    steps.push_back({kNextCustomerScanAt, [this, next] {
                       showHintAtScanner();
                       scanStepEnabled[next] = true;
                     }});
  }
  runAction(at(std::move(steps)));
}

// ---- helpers

void GamePlayScenePayment::play(const char* animation) { sceneTimeline->play(animation, false); }

void GamePlayScenePayment::loop(const char* animation) { sceneTimeline->play(animation, true); }

void GamePlayScenePayment::pauseAt(int frameNumber) { sceneTimeline->gotoFrameAndPause(frameNumber); }

// The path an item runs after a good drop, then its sounds (and, for the goods, out of sight in the bag).
void GamePlayScenePayment::runPath(Node* node, const Path& path, const Sounds& sounds, bool hideAtEnd) {
  std::vector<eng::ActionPtr> steps;
  for (const PathStep& step : path) {
    switch (step.op) {
      case PathStep::Move:
        steps.push_back(eng::moveTo(step.seconds, step.to));
        break;
      case PathStep::Scale:
        steps.push_back(eng::scaleTo(step.seconds, step.to.x));
        break;
      case PathStep::Rotate:
        steps.push_back(eng::rotateBy(step.seconds, step.to.x));
        break;
      case PathStep::End:
        break;
    }
  }
  steps.push_back(eng::call([this, node, sounds, hideAtEnd] {
    for (const char* sound : sounds) {
      if (sound) playEffect(sound, false);
    }
    if (hideAtEnd) node->setVisible(false);
  }));
  node->runAction(eng::seq(std::move(steps)));
}
