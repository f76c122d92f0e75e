// The cash counter: clean and unlock the cashing machine, fit its chips and buttons, then serve two
// customers (scan, take the notes, pack the bag, hand it over); the camera opens after the second one.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/loadAd.h"
#include "engine/events.h"
#include "engine/timeline.h"
#include "scenes/frame/ActivityFrame.h"

class GamePlayScenePayment : public loadAd {
 public:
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

  // An enabled flag: the item reacts to a touch; a dragged flag: the child holds it.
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
  int noteCount[kCustomers] = {};
  bool goodsEnabled[kCustomers][kGoods] = {}, goodsDragged[kCustomers][kGoods] = {};
  int goodsCount[kCustomers] = {};
  bool bagEnabled[kCustomers] = {}, bagDragged[kCustomers] = {};
  // cameraEnabled is the frame's (frame.cameraEnabled): the frame's camera test reads it.

  // One draggable item: its flags, its start place and what a move or a release does to it.
  struct Drag {
    eng::Node* node = nullptr;
    bool* enabled = nullptr;
    bool* dragged = nullptr;
    eng::Vec2 home;
    eng::Node* target = nullptr;                // dropped when the boxes meet; null: never
    std::function<void()> dropped;              // the stage's success sequence
    std::function<void(eng::Vec2)> rubbed;      // the towel: every move over the dust
    std::function<void()> released;             // replaces the plain return (towel, first key)
  };

 private:
  void lookUpNodes();
  void setUpDrags();
  void setUpCustomerDrags(int c);
  eng::ActionPtr openingContinuation();

  bool touchBegan(eng::Touch& touch);
  void touchMoved(eng::Touch& touch);
  void touchEnded(eng::Touch& touch);

  // The drag pattern.
  bool pick(Drag& drag, eng::Vec2 p);
  void follow(Drag& drag, eng::Vec2 p);
  void release(Drag& drag);
  void returnHome(Drag& drag);

  // Preparing the counter.
  void pickTowel(eng::Vec2 p);
  void rub(eng::Vec2 p);
  void cleaningDone();
  void releaseTowel();
  void pickKey(eng::Vec2 p);
  void keyPlaced();
  void releaseKey();
  bool pickKeyChoice(eng::Vec2 p);
  void lockOpened();
  void pickChip(eng::Vec2 p);
  void chipInserted();
  bool pickSlotChip(eng::Vec2 p);
  void slotChipPlaced(int i);
  void pressPad(eng::Vec2 p);
  bool pickButton(eng::Vec2 p);
  void buttonFitted(int i);

  // Serving the customers.
  void scan(int c, eng::Vec2 p);
  eng::ActionPtr scanSequence(int c, int step);
  void showHintAtScanner();
  bool pickCustomerItem(int c, eng::Vec2 p);
  bool pickNote(int c, eng::Vec2 p);
  void notePaid(int c, int i);
  bool pickGoods(int c, eng::Vec2 p);
  void goodsPacked(int c, int i);
  bool pickBag(int c, eng::Vec2 p);
  void bagHandedOver(int c);

  void play(const char* animation);
  void loop(const char* animation);
  void pauseAt(int frame);
  void explode();

  ActivityFrame frame;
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
  struct CustomerNodes {
    eng::Node* yellow = nullptr;
    eng::Node* green = nullptr;
    eng::Node* bagPart = nullptr;
  } customer[kCustomers];

  Drag towel, key, keyChoice[kKeyChoices], chip, slotChip[kSlotChips], button[kButtons];
  Drag note[kCustomers][kNotes], goods[kCustomers][kGoods], bag[kCustomers];
  std::vector<Drag*> moveOrder, releaseOrder;  // the orders in which moves and releases serve the items
  int lastNote[kCustomers] = {};               // the note that was paid last
};
