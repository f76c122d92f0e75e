// The market: bin the smelly items, wipe the webs and the water, stock the shelves, then serve two customers
// from their shopping lists. One scene, a fixed chain of stages; each stage's last step opens the next.
// Every draggable item is a row of the activity kit; the stages' own steps live in ShoppingCleaning.cpp
// (bin, webs, water) and ShoppingServing.cpp (shelves, customers).
#pragma once

#include <memory>
#include <vector>

#include "base/loadAd.h"
#include "engine/core/action.h"
#include "engine/core/events.h"
#include "engine/draw/sprite.h"
#include "engine/draw/widgets.h"
#include "engine/formats/timeline.h"
#include "scenes/frame/ActivityFrame.h"
#include "scenes/frame/DragItems.h"
#include "scenes/market/MarketTables.h"

class GamePlaySceneShopping : public loadAd {
 public:
  static constexpr const char* kSceneName = "GamePlaySceneShopping";
  static eng::Scene* createScene();
  static GamePlaySceneShopping* create();
  GamePlaySceneShopping();
  bool init() override;
  void onEnterStage() override;
  void onEntered() override;

  // ---- read-only view of the scene state (enabled: may be picked up; dragged: held)
  const DragItem& binItem(int n) const { return items[binRow(n)]; }
  const DragItem& tool(int t) const { return items[toolRow(t)]; }  // market::kWiper, market::kTowel
  const DragItem& shelfFruit(int n) const { return items[fruitRow(n)]; }
  const DragItem& customerItem(int c, int k) const { return items[customerRow(c, k)]; }
  int binnedCount() const { return binned; }          // 5 once the bin stage is over
  int shelvedCount() const { return shelved; }        // 5 once the shelf stage is over
  int servedCount(int c) const { return served[c]; }  // first: 7 once served; second: back to 0

 private:
  struct Customer {
    eng::Node* node = nullptr;
    std::unique_ptr<eng::Timeline> timeline;
    eng::Node* trolley = nullptr;
    eng::Node* target = nullptr;  // drop target, drawn above the items
    eng::Node* items[market::kItemsPerCustomer] = {};
    eng::Node* areas[market::kAreasPerCustomer] = {};
  };

  // Rows of `items`, in the order moves and releases serve them.
  static int binRow(int n) { return n; }
  static int toolRow(int t) { return market::kBinItems + t; }
  static int fruitRow(int n) { return market::kBinItems + market::kTools + n; }
  static int customerRow(int c, int k) {
    return fruitRow(market::kFruits) + c * market::kItemsPerCustomer + k;
  }

  void lookUpNodes();
  void lookUpCustomers();
  void addRows();
  void addBinItemRow(int n);
  void addToolRow(int t);
  void addFruitRow(int n);
  void addCustomerItemRow(int c, int k);
  bool touchBegan(eng::Touch& touch);
  void touchMoved(eng::Touch& touch);
  void touchEnded(eng::Touch& touch);
  void explode();
  void playSounds(const market::Sounds& sounds);

  // bin stage
  void raiseForBinItem();
  void throwBinItem(int n);
  void bounceBin(float dy);
  void endBinStage();
  // webs and water
  void pickUpTool(int t);
  bool toolOnDirt(int t, eng::Vec2 p) const;
  void cleanWith(int t);
  void wipe(int t);
  void endCleaning(int t);
  std::vector<eng::TimedStep> afterCleaning(int t);
  void releaseTool(int t);
  void startToolPulse(int t);
  void stopToolParticles(int t);
  void stopBubbles();
  // shelves
  void placeFruit(int n);
  void endShelfStage(int lastFruit);
  void greetFirstCustomer();
  // customers
  void openCustomer(int c);
  void giveItem(int c, int k);
  void completeFirstCustomer(int sixth);
  void completeSecondCustomer(int sixth);
  void setListLine(int line, const char* image);

  ActivityFrame frame;
  DragItems items;
  std::vector<int> fruitRows, customerRows;  // the pick order of each, the first hit ending the search
  int binned = 0, shelved = 0, served[market::kCustomers] = {};
  bool cleaningSoundOn = false;  // shared by both tools

  eng::Node* root = nullptr;
  std::unique_ptr<eng::Timeline> shoppingTimeline, girlTimeline;
  eng::Node* girl = nullptr;
  eng::ParticleSystem* circles[4] = {};  // "circle1".."circle4"
  eng::ParticleSystem* bubbles[2] = {};  // "bubble1", "bubble2"
  eng::Node* binItems[market::kBinItems] = {};
  eng::Node* fruits[market::kFruits] = {};
  eng::Node* slots[market::kFruits] = {};
  eng::Node* dustBin = nullptr;
  eng::Node* dustBinFront = nullptr;  // "dusrBin1"
  eng::Node* shelfPart = nullptr;
  eng::Node* toolPads[market::kTools] = {};  // "btn1", " btn2"
  eng::Node* tools[market::kTools] = {};     // "wiper", "towel"
  eng::Node* dirt[market::kTools][2] = {};   // the webs, the puddles
  eng::ParticleSystem* toolParticles[market::kTools][2] = {};
  eng::Node* waterArea = nullptr;          // "waterDummyy"
  eng::Node* fruitTrolley = nullptr;       // "trali"
  eng::Node* fruitTrolleyFront = nullptr;  // "trali1"
  Customer customers[market::kCustomers];
  eng::Node* shoppingList = nullptr;    // "popUp"
  eng::Sprite* listLines[3] = {};       // "one", "two", "three"
  eng::Node* indicationHand = nullptr;  // the scene file's "hand"
};
