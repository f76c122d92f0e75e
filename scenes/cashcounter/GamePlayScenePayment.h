// The cash counter: clean and unlock the cashing machine, fit its chips and buttons, then serve two
// customers (scan, take the notes, pack the bag, hand it over); the camera opens after the second one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/loadAd.h"
#include "engine/action.h"
#include "engine/events.h"
#include "engine/timeline.h"
#include "engine/widgets.h"
#include "scenes/cashcounter/PaymentTables.h"
#include "scenes/frame/ActivityFrame.h"

class GamePlayScenePayment : public loadAd {
 public:
  static constexpr const char* kSceneName = "GamePlayScenePayment";
  static constexpr int kKeyChoices = 5;
  static constexpr int kSlotChips = 4;
  static constexpr int kButtons = 4;
  static constexpr int kCustomers = 2;
  static constexpr int kNotes = 4;
  static constexpr int kGoods = 3;
  static constexpr int kScanStepsPerCustomer = 3;
  static constexpr int kScanSteps = kCustomers * kScanStepsPerCustomer;

  static eng::Scene* createScene();
  static GamePlayScenePayment* create();
  GamePlayScenePayment();
  bool init() override;
  void onEnterStage() override;
  void onEntered() override;
  void onScreenShot(bool succeeded, const std::string& path);

  // ---- scene state (all clear when built). Enabled: the item reacts to a touch; dragged: the child holds
  // it.
  bool towelEnabled = false, towelDragged = false;
  bool cleaningSoundOn = false;
  bool keyEnabled = false, keyDragged = false;
  bool keyChoiceEnabled[kKeyChoices] = {}, keyChoiceDragged[kKeyChoices] = {};
  bool chipEnabled = false, chipDragged = false;
  bool slotChipEnabled[kSlotChips] = {}, slotChipDragged[kSlotChips] = {};
  int slotChipCount = 0;  // parked at 5 once the fourth has landed
  bool padEnabled = false;
  bool buttonEnabled[kButtons] = {}, buttonDragged[kButtons] = {};
  int buttonCount = 0;  // parked at 5 once the fourth has landed
  bool scanStepEnabled[kScanSteps] = {};
  bool noteEnabled[kCustomers][kNotes] = {}, noteDragged[kCustomers][kNotes] = {};
  int noteCount[kCustomers] = {};  // parked at 5 once the fourth is paid
  bool goodsEnabled[kCustomers][kGoods] = {}, goodsDragged[kCustomers][kGoods] = {};
  int goodsCount[kCustomers] = {};  // parked at 5 once the third is packed
  bool bagEnabled[kCustomers] = {}, bagDragged[kCustomers] = {};

 private:
  ActivityFrame frame;

 public:
  bool& cameraEnabled;  // the frame's flag: its camera test reads it

  // What kind of draggable item; each kind has one pick, one drop test and one success sequence.
  enum class Kind { Towel, Key, KeyChoice, Chip, SlotChip, Button, Note, Goods, Bag };

 private:
  struct Item {
    Kind kind = Kind::Towel;
    int index = 0;     // within its kind (and customer)
    int customer = 0;  // notes, goods and bags
    eng::Node* node = nullptr;
    bool* enabled = nullptr;
    bool* dragged = nullptr;
    eng::Vec2 home;  // start place, design units
  };
  struct CustomerNodes {
    eng::Node* yellow = nullptr;
    eng::Node* green = nullptr;
    eng::Node* bagPart = nullptr;
  };

  void setUpItems();
  void addItem(Kind kind, int index, int customer, const std::string& node, bool* enabled, bool* dragged,
               eng::Vec2 home);
  Item* find(Kind kind, int index, int customer = 0);
  void lookUpNodes();
  void adRequest();

  bool touchBegan(eng::Touch& touch);
  void touchMoved(eng::Touch& touch);
  void touchEnded(eng::Touch& touch);
  bool hits(eng::Node* node, eng::Vec2 p) const { return frame.hits(node, p); }
  eng::Vec2 toRoot(eng::Vec2 p) const;

  // The drag pattern.
  bool pick(Item& item, eng::Vec2 p);
  void pickExtras(const Item& item);
  void follow(Item& item, eng::Vec2 p);
  bool dropped(const Item& item, eng::Vec2 p) const;
  void land(const Item& item);
  void release(Item& item);
  bool pickAny(Kind kind, int count, int customer, eng::Vec2 p);
  bool pickCustomerItems(int c, eng::Vec2 p);

  // Preparing the counter.
  void rub();
  void cleaningDone();
  void releaseTowel(Item& item);
  void keyPlaced();
  void releaseKey(Item& item);
  void lockOpened();
  void chipInserted();
  void slotChipPlaced(int i);
  void pressPad(eng::Vec2 p);
  void buttonFitted(int i);

  // Serving the customers.
  void scan(int c, eng::Vec2 p);
  eng::ActionPtr scanSequence(int c, int k);
  void showHintAtScanner();
  void raiseCounterParts(int c);
  void notePaid(int c, int i);
  void goodsPacked(int c, int i);
  void bagHandedOver(int c);

  void play(const char* animation);
  void loop(const char* animation);
  void pauseAt(int frame);
  void runPath(eng::Node* node, const payment::Path& path, const payment::Sounds& sounds, bool hideAtEnd);

  eng::Node* root = nullptr;
  std::unique_ptr<eng::Timeline> sceneTimeline;
  eng::Node* dust = nullptr;
  eng::ParticleSystem* dustParticle = nullptr;
  eng::Node* lockDummy = nullptr;
  eng::Node* lock = nullptr;
  eng::Node* lockPart = nullptr;
  eng::Node* machine = nullptr;
  eng::Node* machineShadow = nullptr;
  eng::Node* chipDummy = nullptr;
  eng::Node* padBtn = nullptr;
  eng::Node* scanner = nullptr;
  eng::Node* dummyr = nullptr;
  eng::Node* bagDummy = nullptr;
  eng::Node* charDummy = nullptr;
  eng::Node* sceneHand = nullptr;  // "hand" of the scene file
  CustomerNodes customer[kCustomers];
  std::vector<Item> items;                     // every draggable item, in the order they are set up
  std::vector<Item*> moveOrder, releaseOrder;  // the orders in which moves and releases serve them
};
