// The cash counter's two customers: scan, take the notes, pack the goods, hand over the bag.
#include "engine/core/action.h"
#include "scenes/cashcounter/GamePlayScenePayment.h"

using namespace payment;
using eng::at;
using eng::Node;
using Kind = GamePlayScenePayment::Kind;

// ---- stages 8 to 15: the customers

void GamePlayScenePayment::showHintAtScanner() {
  // Also called from buttonFitted() for the very first scan; the hand stays until scan() accepts a
  // tap and hides it.
  frame.hand->setVisible(true);
  frame.hand->setPosition(kHintAtScanner);
}

// The flags of both customers sit in one list of six at c * 3 + k, so the second customer's last
// scan (c = 1, k = 2) is flag 5.
void GamePlayScenePayment::scan(int c, eng::Vec2 p) {
  for (int k = 0; k < kScanStepsPerCustomer; ++k) {
    int step = c * kScanStepsPerCustomer + k;
    if (!stage.scanStepEnabled[step] || !hits(scanner, p)) continue;
    playEffect(kSelectionSound, false);
    frame.hand->setVisible(false);
    // Closed at once, so more taps during the 3 s scan do nothing; scanSequence() opens the next
    // flag at 4 s, and none after the third scan.
    stage.scanStepEnabled[step] = false;
    runAction(scanSequence(c, k));
  }
}

eng::ActionPtr GamePlayScenePayment::scanSequence(int c, int k) {
  // Points into a constant table, so the steps can still use it seconds after this method has
  // returned.
  const payment::Customer* info = &kCustomerTable[c];
  auto scanning = [this, info, k] {
    play(info->scannerOn[k]);
    playEffect("sounds/payment/while-checking.mp3", false);
  };
  // itemCome has entries for k = 0 and 1 only; the third scan goes on to the receipt and the notes
  // instead.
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
           stage.scanStepEnabled[next] = true;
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
         for (int i = 0; i < kNotes; ++i) itemRow(Kind::Note, i, c).enabled = true;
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
  // Lifts the yellow part from 1, set by raiseCounterParts(), to 2 as soon as a note is dropped
  // well, not just after the last one.
  customer[c].yellow->setLocalZOrder(kAboveZ);
  if (!placeAlongPath(Kind::Note, i, c, stage.noteCount[c], kNotes, kNotePaths[i], info->noteSounds[i],
                      false))
    return;
  // For the second customer this is true when note 1 is paid last. The first customer's lateNote
  // is -1, which no index equals, so its null lateNoteSound is never played.
  bool late = i == info->lateNote;
  runAction(at({
      {kMoneyDoneAt,
       [this, info, c, late] {
         play(info->moneyDone);
         if (late) playEffect(info->lateNoteSound, false);
         // The legs of the longest note path add up to 1.1 s, so at 1.2 s the last note has
         // arrived before all four vanish.
         for (int n = 0; n < kNotes; ++n) node(Kind::Note, n, c)->setVisible(false);
       }},
      {kBagComesAt, [this, info] { play(info->bagCome); }},
      {kGoodsOpenAt,
       [this, info, c] {
         play(info->goodsHint);
         for (int i = 0; i < kGoods; ++i) itemRow(Kind::Goods, i, c).enabled = true;
       }},
  }));
}

void GamePlayScenePayment::goodsPacked(int c, int i) {
  const payment::Customer* info = &kCustomerTable[c];
  customer[c].bagPart->setLocalZOrder(kAboveZ);
  // True only for the third item; the earlier ones just run into the bag and are hidden there.
  if (!placeAlongPath(Kind::Goods, i, c, stage.goodsCount[c], kGoods, kGoodsPaths[i], info->goodsSounds[i],
                      true))
    return;
  runAction(at({
      {kCustomerComesAt, [this, info] { play(info->customerCome); }},
      {kBagOpensAt,
       [this, info, c] {
         loop(info->bagHint);
         itemRow(Kind::Bag, 0, c).enabled = true;
       }},
  }));
}

void GamePlayScenePayment::bagHandedOver(int c) {
  const payment::Customer* info = &kCustomerTable[c];
  itemRow(Kind::Bag, 0, c).enabled = itemRow(Kind::Bag, 0, c).dragged = false;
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
  // After customer 0 this opens flag 3, the second customer's first scan, one second after
  // afterMoveOut has begun. After customer 1 there is no such flag, and the camera opens instead.
  if (!last) {
    int next = (c + 1) * kScanStepsPerCustomer;
    steps.push_back({kNextCustomerScanAt, [this, next] {
                       showHintAtScanner();
                       stage.scanStepEnabled[next] = true;
                     }});
  }
  runAction(at(std::move(steps)));
}
