// The market: bin the smelly items, wipe the webs and the water, stock the shelves, then serve two customers
// from their shopping lists. One scene, a fixed chain of stages; each stage's last step opens the next.
#pragma once

#include <memory>
#include <vector>

#include "base/loadAd.h"
#include "engine/action.h"
#include "engine/events.h"
#include "engine/sprite.h"
#include "engine/timeline.h"
#include "engine/widgets.h"
#include "scenes/frame/ActivityFrame.h"

class GamePlaySceneShopping : public loadAd {
 public:
  static constexpr const char* kSceneName = "GamePlaySceneShopping";
  static constexpr int kBinItems = 4;
  static constexpr int kTools = 2;  // 0 the wiper, 1 the towel
  static constexpr int kFruits = 4;
  static constexpr int kCustomers = 2;
  static constexpr int kItemsPerCustomer = 6;
  static constexpr int kAreasPerCustomer = 3;

  static eng::Scene* createScene();
  static GamePlaySceneShopping* create();
  GamePlaySceneShopping();
  bool init() override;
  void onEnterStage() override;
  void onEntered() override;

  // ---- scene state (all clear when built)
  bool binItemEnabled[kBinItems] = {};
  bool binItemDragged[kBinItems] = {};
  int binnedCount = 0;  // 5 once the bin stage is over
  bool wiperEnabled = false, wiperDragged = false;
  bool towelEnabled = false, towelDragged = false;
  bool cleaningSoundOn = false;  // shared by both tools
  bool shelfFruitEnabled[kFruits] = {};
  bool shelfFruitDragged[kFruits] = {};
  int shelvedCount = 0;  // 5 once the shelf stage is over
  bool firstCustomerItemEnabled[kItemsPerCustomer] = {};
  bool firstCustomerItemDragged[kItemsPerCustomer] = {};
  int firstCustomerCount = 0;  // 7 once served
  bool secondCustomerItemEnabled[kItemsPerCustomer] = {};
  bool secondCustomerItemDragged[kItemsPerCustomer] = {};
  int secondCustomerCount = 0;  // back to 0 once served

 private:
  struct Customer {
    eng::Node* node = nullptr;
    std::unique_ptr<eng::Timeline> timeline;
    eng::Node* trolley = nullptr;
    eng::Node* target = nullptr;  // drop target, drawn above the items
    eng::Node* items[kItemsPerCustomer] = {};
    eng::Node* areas[kAreasPerCustomer] = {};
  };

  void lookUpNodes();
  void lookUpCustomers();
  eng::ActionPtr openingSteps();
  bool touchBegan(eng::Touch& touch);
  void touchMoved(eng::Touch& touch);
  void touchEnded(eng::Touch& touch);
  eng::Vec2 toRoot(eng::Vec2 p) const;
  bool hits(eng::Node* node, eng::Vec2 p) const { return frame.hits(node, p); }
  void explode();
  void playSounds(const char* const* sounds, size_t count);

  // bin stage
  void pickUpBinItem(int n, eng::Vec2 p);
  void dragBinItem(int n, eng::Vec2 p);
  void throwBinItem(int n);
  void bounceBin(float dy);
  void endBinStage();
  void releaseBinItem(int n);
  // webs and water
  bool& toolEnabled(int t) { return t == 0 ? wiperEnabled : towelEnabled; }
  bool& toolDragged(int t) { return t == 0 ? wiperDragged : towelDragged; }
  void pickUpTool(int t, eng::Vec2 p);
  void dragTool(int t, eng::Vec2 p);
  bool toolOnDirt(int t, eng::Vec2 p) const;
  void wipe(int t);
  void endCleaning(int t);
  std::vector<eng::TimedStep> afterCleaning(int t);
  void releaseTool(int t);
  void startToolPulse(int t);
  void stopToolParticles(int t);
  // shelves
  bool pickUpFruit(eng::Vec2 p);
  void dragFruit(int n, eng::Vec2 p);
  void placeFruit(int n);
  void endShelfStage(int lastFruit);
  void greetFirstCustomer();
  void releaseFruit(int n);
  // customers
  bool* itemEnabled(int c) { return c == 0 ? firstCustomerItemEnabled : secondCustomerItemEnabled; }
  bool* itemDragged(int c) { return c == 0 ? firstCustomerItemDragged : secondCustomerItemDragged; }
  int& servedCount(int c) { return c == 0 ? firstCustomerCount : secondCustomerCount; }
  void openCustomer(int c);
  void pickUpCustomerItem(eng::Vec2 p);
  void dragCustomerItem(int c, int k, eng::Vec2 p);
  void giveItem(int c, int k);
  void completeFirstCustomer(int sixth);
  void completeSecondCustomer(int sixth);
  void releaseCustomerItem(int c, int k);
  void setListLine(int line, const char* image);

  ActivityFrame frame;
  eng::Node* root = nullptr;
  std::unique_ptr<eng::Timeline> shoppingTimeline, girlTimeline;
  eng::Node* girl = nullptr;
  eng::ParticleSystem* circles[4] = {};  // "circle1".."circle4"
  eng::ParticleSystem* bubbles[2] = {};  // "bubble1", "bubble2"
  eng::Node* binItems[kBinItems] = {};
  eng::Node* fruits[kFruits] = {};
  eng::Node* slots[kFruits] = {};
  eng::Node* dustBin = nullptr;
  eng::Node* dustBinFront = nullptr;  // "dusrBin1"
  eng::Node* shelfPart = nullptr;
  eng::Node* toolPads[kTools] = {};  // "btn1", " btn2"
  eng::Node* tools[kTools] = {};     // "wiper", "towel"
  eng::Node* dirt[kTools][2] = {};   // the webs, the puddles
  eng::ParticleSystem* toolParticles[kTools][2] = {};
  eng::Node* waterArea = nullptr;          // "waterDummyy"
  eng::Node* fruitTrolley = nullptr;       // "trali"
  eng::Node* fruitTrolleyFront = nullptr;  // "trali1"
  Customer customers[kCustomers];
  eng::Node* shoppingList = nullptr;    // "popUp"
  eng::Sprite* listLines[3] = {};       // "one", "two", "three"
  eng::Node* indicationHand = nullptr;  // the scene file's "hand"
};
