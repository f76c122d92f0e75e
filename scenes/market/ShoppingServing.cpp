// The market's serving stages: the fruits from the trolley onto the shelves, then the two customers'
// shopping lists from the shelves into their trolleys.
#include "engine/core/action.h"
#include "scenes/market/GamePlaySceneShopping.h"

using namespace market;
using eng::Node;

namespace {

// Nodes are dereferenced without a check, so each pointer in the list must already be set.
void setZ(std::initializer_list<Node*> nodes, int z) {
  for (Node* node : nodes) node->setLocalZOrder(z);
}

}  // namespace

// ---- shelves

void GamePlaySceneShopping::placeFruit(int n) {
  // The count goes up when the flight starts, not when the fruit lands, so the last fruit starts
  // the stage's ending while it is still moving.
  ++shelved;
  frame.hand->setVisible(false);
  DragItem& row = items[fruitRow(n)];
  row.dragged = row.enabled = false;
  Node* fruit = fruits[n];
  // The delayed steps run after this method has returned. Capturing info by reference binds them
  // to the table entry itself, not to a local copy, so the entry has to outlive the steps.
  const Fruit& info = kFruitTable[n];
  // The lift starts with this frame, as the steps after it count from it.
  fruit->runAction(eng::moveTo(kFruitLiftSeconds, info.lift));
  runAction(eng::at({
      {kSecondMoveAt,
       [fruit, &info] {
         fruit->setLocalZOrder(kShelvedZ);
         fruit->runAction(eng::moveTo(kFruitShelfSeconds, info.shelf));
       }},
      {kLandedSoundsAt,
       [this, &info] {
         playEffect("sounds/shopping/fruit-on-ri8-place.mp3", false);
         playEffect(info.secondSound, false);
       }},
  }));
  if (shelved == kFruits) {
    // Moving the count one past kFruits keeps the equality test above from matching again, so the
    // ending is scheduled once.
    shelved = kFruits + 1;
    endShelfStage(n);
  }
}

void GamePlaySceneShopping::greetFirstCustomer() {
  customers[kFirstCustomer].timeline->play("breathing", true);
  shoppingList->setVisible(true);
}

void GamePlaySceneShopping::endShelfStage(int lastFruit) {
  // The fruit placed last selects the row, so the ending depends on the order in which the player
  // filled the shelves.
  const ShelfEnding& ending = kShelfEndings[lastFruit];
  runAction(eng::at({
      {kCustomerComesAt,
       [this, &ending] {
         openCustomer(kFirstCustomer);
         if (ending.walkIn) customers[kFirstCustomer].timeline->play("walk2", true);
         if (ending.trolleyOut) shoppingTimeline->play("traliMoveOut", false);
         // The greeting runs once per ending: here when the list shows at once, otherwise in the
         // later step, which tests the same flag the other way round.
         if (ending.listAtOnce) greetFirstCustomer();
       }},
      {kCustomerReadyAt,
       [this, &ending] {
         if (!ending.listAtOnce) greetFirstCustomer();
         shoppingTimeline->play("indication3", false);
         if (ending.servingVoice) playEffect("sounds/shopping/speaking/customers-serving-start.mp3", false);
       }},
  }));
}

// ---- serving the customers

// The explosion, the customer's pieces raised above the shelf, and the first item of each kind available.
void GamePlaySceneShopping::openCustomer(int c) {
  explode();
  Customer& customer = customers[c];
  setZ({customer.trolley, shoppingList, customer.node}, kPickedZ);
  for (Node* item : customer.items) item->setLocalZOrder(kPickedZ);
  customer.target->setLocalZOrder(kAboveZ);
  // Just the first items are opened here; the others become available one after another through
  // the unlocks in giveItem.
  for (int k : kCustomerTable[c].firstItems) items[customerRow(c, k)].enabled = true;
}

void GamePlaySceneShopping::setListLine(int line, const char* image) {
  // A line without a sprite is skipped, so callers need not check for it.
  if (listLines[line]) listLines[line]->setTexture(image);
}

void GamePlaySceneShopping::giveItem(int c, int k) {
  const CustomerItem& info = kCustomerItems[c][k];
  ++served[c];
  // The list line changes as soon as the item is given, before the item reaches the trolley.
  setListLine(info.line, info.lineImage);
  DragItem& row = items[customerRow(c, k)];
  row.dragged = row.enabled = false;
  Node* item = customers[c].items[k];
  // This is a borrowed pointer held by the delayed steps; the customer's timeline must not be
  // replaced while they are pending.
  eng::Timeline* mood = customers[c].timeline.get();
  // The steps each hold a copy of this closure. The kUnlocksNothing check comes first because that
  // marker must not be used as an item index.
  auto unlock = [this, c, &info] {
    if (info.unlocks != kUnlocksNothing) items[customerRow(c, info.unlocks)].enabled = true;
  };
  // The lift starts with this frame, as the steps after it count from it.
  item->runAction(eng::moveTo(kGiveLiftSeconds, info.lift));
  runAction(eng::at({
      {kSecondMoveAt, [item, &info] { item->runAction(eng::moveTo(kGiveDropSeconds, info.inTrolley)); }},
      {kLandedSoundsAt,
       [this, mood, &info, unlock] {
         playSounds(info.sounds);
         // unlockWhen picks one of two moments: with the landing sounds, or later when the
         // customer relaxes. An item therefore opens its successor at most once.
         if (info.unlockWhen == Unlock::WithSounds) unlock();
         mood->play("express_0", true);
       }},
      {kCustomerRelaxesAt,
       [mood, &info, unlock] {
         mood->play("breathing", true);
         if (info.unlockWhen == Unlock::WhenRelaxed) unlock();
       }},
  }));
  // Below the full count nothing more happens. The item that completes the list is passed on as k,
  // because its table row decides the finale.
  if (served[c] < kItemsPerCustomer) return;
  if (c == kFirstCustomer) {
    // The first customer's count is parked one above the full number, while the second customer's
    // goes back to zero.
    served[c] = kItemsPerCustomer + 1;
    completeFirstCustomer(k);
  } else {
    served[c] = 0;
    completeSecondCustomer(k);
  }
}

void GamePlaySceneShopping::completeFirstCustomer(int sixth) {
  // The finale is read from the first customer's row, yet it shapes how the second customer
  // arrives: whether the walk loops and whether a voice plays.
  Finale finale = kCustomerItems[kFirstCustomer][sixth].finale;
  runAction(eng::at({
      {kCustomerLeavesAt,
       [this] {
         // The second customer's first items are enabled here, while the first customer is still
         // walking out.
         openCustomer(kSecondCustomer);
         customers[kFirstCustomer].timeline->play("walk2", true);
         shoppingList->setVisible(false);
         shoppingTimeline->play("customerOut", false);
       }},
      {kSecondArrivesAt,
       [this, finale] {
         customers[kSecondCustomer].timeline->play("walk2", finale != Finale::WalkOnce);
         shoppingTimeline->play("traliCome2", false);
       }},
      {kSecondReadyAt,
       [this, finale] {
         // The same three list lines serve both customers, so they get their fresh images before
         // the list is shown again.
         for (int line = 0; line < 3; ++line) setListLine(line, kFreshList[line]);
         customers[kSecondCustomer].timeline->play("breathing", true);
         shoppingList->setVisible(true);
         if (finale == Finale::ServingVoice)
           playEffect("sounds/shopping/speaking/2nd-customer-serving.mp3", false);
       }},
  }));
}

void GamePlaySceneShopping::completeSecondCustomer(int sixth) {
  Finale finale = kCustomerItems[kSecondCustomer][sixth].finale;
  runAction(eng::at({
      {kCustomerLeavesAt,
       [this, finale] {
         customers[kSecondCustomer].timeline->play("walk2", true);
         shoppingList->setVisible(false);
         // This shake runs for every finale; EasedShake adds the eased one on top of it.
         shakeNode(frame.next, kNextShakeDx, kNextShakeDy, kNextShakeSeconds);
         shoppingTimeline->play("traliMoveout2", false);
         if (finale == Finale::EasedShake)
           shakeNodeEase(frame.next, kNextEaseDx, kNextEaseDy, kNextShakeSeconds);
       }},
  }));
}
