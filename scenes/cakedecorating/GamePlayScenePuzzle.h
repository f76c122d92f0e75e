// Cake decorating: three customers, each served with the ordered cake, cream and topping, boxed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/loadAd.h"
#include "engine/core/action.h"
#include "engine/core/events.h"
#include "engine/formats/timeline.h"
#include "scenes/cakedecorating/PuzzleTables.h"
#include "scenes/frame/ActivityFrame.h"
#include "scenes/frame/DragItems.h"
#include "scenes/frame/TimedSteps.h"

class GamePlayScenePuzzle : public loadAd {
 public:
  static constexpr const char* kSceneName = "GamePlayScenePuzzle";
  static constexpr int kCustomers = puzzle::kCustomers;
  static constexpr int kItems = puzzle::kItems;

  static eng::Scene* createScene();
  static GamePlayScenePuzzle* create();
  GamePlayScenePuzzle();
  bool init() override;
  void onEnterStage() override;
  void onEntered() override;
  // What tests may read of the play: an item's row in one of its roles (enabled: it reacts to a touch,
  // dragged: the child holds it; i is the item for the spare groups, the customer for the others), and
  // whether the rubbing sound runs.
  const DragItem& item(puzzle::Group group, int i) const { return items[puzzle::role(group, i)]; }
  bool rubSoundOn() const { return rubSoundOn_; }

 private:
  void lookUpNodes();
  void addRows();
  void addRow(puzzle::Group group, int customer, eng::Node* node, eng::Vec2 home, int cream);
  void setDrop(DragItem& row, puzzle::Group group, int customer);
  DragItem& row(puzzle::Group group, int i) { return items[puzzle::role(group, i)]; }
  bool touchBegan(eng::Touch& touch);
  void touchMoved(eng::Touch& touch);
  void touchEnded(eng::Touch& touch);
  void pickExtras(puzzle::Group group, int customer);
  void rub(int customer);
  bool growLayer(int customer);
  void completeCream(int customer);
  // The five serving steps, each with the timed steps of its sequence.
  void cakeOnTray(int customer);
  void cakeLanded(int customer);
  void openCream(int customer);
  void creamPraised(int customer);
  void openTopping(int customer);
  void toppingOnCake(int customer);
  void toppingLanded(int customer, bool onCake);
  void boxComes(int customer);
  void openBigCake(int customer);
  void bigCakeInBox(int customer);
  void cakeBoxed(int customer);
  void openBox(int customer);
  void boxToCustomer(int customer);
  void boxLeaves(int customer);
  void handOver(int customer);
  void nextCustomerArrives(int customer, TimedSteps& steps);
  void walkIn(int customer, const char* animation);
  void greet(int customer, const char* voice, const char* popup);
  void express(int customer, const char* animation);
  eng::ParticleSystem* creamParticle(int cream);
  void explode();
  std::vector<eng::TimedStep> openingSteps();

  ActivityFrame frame;
  DragItems items;  // one row a role, in the order of puzzle::role
  bool rubSoundOn_ = false;
  eng::Node* root = nullptr;
  std::unique_ptr<eng::Timeline> sceneTimeline, indicationTimeline;
  std::unique_ptr<eng::Timeline> customerTimelines[kCustomers][2];
  eng::Node* customers[kCustomers] = {};
  eng::Node* cakes[kItems] = {};
  eng::Node* creams[kItems] = {};
  eng::Node* creamParticles[kItems] = {};
  eng::Node* stands[kItems][2] = {};
  eng::Node* toppings[kItems] = {};
  eng::Node* bigCakes[kCustomers] = {};
  eng::Node* creamLayers[kCustomers] = {};
  eng::Node* cakeToppings[kCustomers] = {};
  eng::Node* boxes[kCustomers] = {};
  eng::Node* tray = nullptr;
  eng::Node* rubArea = nullptr;
  eng::Node* indication = nullptr;
  eng::Node* drawnHand = nullptr;
};
