// The cash counter: clean and unlock the cashing machine, fit its chips and buttons, then serve two
// customers (scan, take the notes, pack the bag, hand it over); the camera opens after the second one.
// Every draggable item is a row of the activity kit; the stages' own steps live in PaymentCounter.cpp
// (preparing the counter) and PaymentCustomers.cpp (serving).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/loadAd.h"
#include "engine/core/action.h"
#include "engine/core/events.h"
#include "engine/draw/widgets.h"
#include "engine/formats/timeline.h"
#include "scenes/cashcounter/PaymentTables.h"
#include "scenes/frame/ActivityFrame.h"
#include "scenes/frame/DragItems.h"

class GamePlayScenePayment : public loadAd {
 public:
  static constexpr const char* kSceneName = "GamePlayScenePayment";
  static eng::Scene* createScene();
  static GamePlayScenePayment* create();
  GamePlayScenePayment();
  bool init() override;
  void onEnterStage() override;
  void onEntered() override;
  void onScreenShot(bool succeeded, const std::string& path);

  // The kinds of draggable item, each with its own pick extras, drop test and drop.
  enum class Kind { Towel, Key, KeyChoice, Chip, SlotChip, Button, Note, Goods, Bag };

  // What the stages count and switch besides the draggable items (all clear when built).
  struct StageState {
    bool cleaningSoundOn = false;
    int slotChipCount = 0;  // parked at 5 once the fourth has landed
    bool padEnabled = false;
    int buttonCount = 0;  // parked at 5 once the fourth has landed
    bool scanStepEnabled[payment::kScanSteps] = {};
    int noteCount[payment::kCustomers] = {};   // parked at 5 once the fourth is paid
    int goodsCount[payment::kCustomers] = {};  // parked at 5 once the third is packed
  };

  // ---- read-only view of the scene state (enabled: the item reacts to a touch; dragged: the child holds it)
  const DragItem& item(Kind kind, int index = 0, int customer = 0) const {
    return items[row(kind, index, customer)];
  }
  const StageState& state() const { return stage; }
  bool cameraArmed() const { return frame.cameraEnabled; }

 private:
  struct CustomerNodes {
    eng::Node* yellow = nullptr;
    eng::Node* green = nullptr;
    eng::Node* bagPart = nullptr;
  };

  // The row of an item: the counter's items in set-up order, then each customer's notes, goods and bag.
  static int row(Kind kind, int index = 0, int customer = 0);
  DragItem& itemRow(Kind kind, int index = 0, int customer = 0) { return items[row(kind, index, customer)]; }
  eng::Node* node(Kind kind, int index = 0, int customer = 0) { return itemRow(kind, index, customer).node; }

  void lookUpNodes();
  void adRequest();
  void addRows();
  void addRow(Kind kind, int index, int customer, const std::string& name, eng::Vec2 home);
  void setPickExtras(DragItem& row, Kind kind, int customer);
  std::function<bool(eng::Vec2)> dropTest(Kind kind, int index, eng::Node* node);
  std::function<void()> drop(Kind kind, int index, int customer);
  void setOrders();

  bool touchBegan(eng::Touch& touch);
  void touchMoved(eng::Touch& touch);
  void touchEnded(eng::Touch& touch);
  bool hits(eng::Node* node, eng::Vec2 p) const { return frame.hits(node, p); }
  bool pickAny(Kind kind, int count, int customer, eng::Vec2 p);
  bool pickCustomerItems(int c, eng::Vec2 p);

  // Preparing the counter.
  void rub();
  void cleaningDone();
  void releaseTowel(DragItem& row);
  void keyPlaced();
  void releaseKey(DragItem& row);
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
  bool placeAlongPath(Kind kind, int i, int c, int& count, int total, const payment::Path& path,
                      const payment::Sounds& sounds, bool hideAtEnd);

  ActivityFrame frame;
  DragItems items;
  StageState stage;
  std::vector<int> moveOrder, releaseOrder;  // the orders in which moves and releases serve the rows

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
  CustomerNodes customer[payment::kCustomers];
};
