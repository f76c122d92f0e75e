// Cake decorating: three customers, each served with the ordered cake, cream and topping, boxed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/loadAd.h"
#include "engine/action.h"
#include "engine/events.h"
#include "engine/timeline.h"
#include "scenes/cakedecorating/PuzzleTables.h"
#include "scenes/frame/ActivityFrame.h"

class GamePlayScenePuzzle : public loadAd {
 public:
  static constexpr int kCustomers = puzzle::kCustomers;
  static constexpr int kItems = puzzle::kItems;

  // An enabled flag means the item reacts to a touch, a dragged flag that the child holds it.
  struct State {
    bool spareCakeEnabled[kItems] = {}, spareCakeDragged[kItems] = {};
    bool spareCreamEnabled[kItems] = {}, spareCreamDragged[kItems] = {};
    bool spareToppingEnabled[kItems] = {}, spareToppingDragged[kItems] = {};
    bool orderedCakeEnabled[kCustomers] = {}, orderedCakeDragged[kCustomers] = {};
    bool orderedCreamEnabled[kCustomers] = {}, orderedCreamDragged[kCustomers] = {};
    bool orderedToppingEnabled[kCustomers] = {}, orderedToppingDragged[kCustomers] = {};
    bool bigCakeEnabled[kCustomers] = {}, bigCakeDragged[kCustomers] = {};
    bool boxEnabled[kCustomers] = {}, boxDragged[kCustomers] = {};
    bool rubSoundOn = false;
  };

  static eng::Scene* createScene();
  static GamePlayScenePuzzle* create();
  GamePlayScenePuzzle();
  bool init() override;
  void onEnterStage() override;
  void onEntered() override;
  const State& state() const { return state_; }

 private:
  // One way an item can be held: which flags, which node, and what a drop does.
  struct Role {
    puzzle::Group group;
    int customer;  // for the ordered roles
    bool* enabled;
    bool* dragged;
    eng::Node* node;
    eng::Vec2 home;
    int cream = -1;  // index of a cream (its stand is raised with it)
  };

  void lookUpNodes();
  void buildRoles();
  bool touchBegan(eng::Touch& touch);
  void touchMoved(eng::Touch& touch);
  void touchEnded(eng::Touch& touch);
  void pick(int role, eng::Vec2 p);
  void follow(int role, eng::Vec2 p);
  void release(int role);
  void pickExtras(const Role& role);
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
  void nextCustomerArrives(int customer, std::vector<eng::TimedStep>& steps);
  void walkIn(int customer, const char* animation);
  void greet(int customer, const char* voice, const char* popup);
  void express(int customer, const char* animation);
  eng::ParticleSystem* creamParticle(int cream);
  void explode();
  std::vector<eng::TimedStep> openingSteps();

  ActivityFrame frame;
  State state_;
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
  std::vector<Role> roles;
};
