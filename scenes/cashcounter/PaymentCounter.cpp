// The cash counter made ready: the dust rubbed off, the lock opened, the chips and buttons fitted.
#include "engine/core/action.h"
#include "scenes/cashcounter/GamePlayScenePayment.h"

using namespace payment;
using eng::at;
using eng::Node;
using Kind = GamePlayScenePayment::Kind;

// ---- stage 1: rubbing the dust off

// Every touch-moved event over the dust wipes one step, however short the move.
void GamePlayScenePayment::rub() {
  pauseAt(kRubFrame);
  if (!stage.cleaningSoundOn) {
    stage.cleaningSoundOn = true;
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
  stage.cleaningSoundOn = false;
  dust->setOpacity(0);
  if (dustParticle) dustParticle->stopSystem();
  playEffect("sounds/completion.mp3", false);
  playEffect("sounds/spa-scene/speaking/mask.mp3", false);
  frame.explosion->resetSystem();
  itemRow(Kind::Towel).enabled = itemRow(Kind::Towel).dragged = false;
  Node* towel = node(Kind::Towel, 0);
  towel->runAction(eng::seq(
      eng::call([this] { playEffect("sounds/payment/speaking/cashing-machine-cleaning-done.mp3", false); }),
      eng::moveTo(kReturnSeconds, kTowelHome),
      eng::call([towel] { towel->setScale(kTowelRestScale, kTowelRestScale); }),
      eng::delay(kKeyHintAfterTowelSeconds), eng::call([this] {
        play("handMove2");
        itemRow(Kind::Key).enabled = true;
      })));
}

// The dust keeps the opacity it has reached; the towel stays enabled so the rubbing can go on.
void GamePlayScenePayment::releaseTowel(DragItem& row) {
  stopAllEffect();
  if (dustParticle) dustParticle->stopSystem();
  stage.cleaningSoundOn = row.dragged = false;
}

// ---- stages 2 and 3: the keys

void GamePlayScenePayment::keyPlaced() {
  itemRow(Kind::Key).enabled = itemRow(Kind::Key).dragged = false;
  node(Kind::Key, 0)->setVisible(false);
  pauseAt(kKeyPlacedFrame);
  runAction(at({{0, [this] {
                   playEffect("sounds/payment/speaking/ri8-key-finding.mp3", false);
                   loop("handMove3");
                   for (int i = 0; i < kKeyChoices; ++i) itemRow(Kind::KeyChoice, i).enabled = true;
                 }}}));
}

void GamePlayScenePayment::releaseKey(DragItem& row) {
  stopAllEffect();
  if (dustParticle) dustParticle->stopSystem();
  stage.cleaningSoundOn = row.dragged = false;
}

// "key2" stays where it was dropped; the scene file takes the keys away with the lock.
void GamePlayScenePayment::lockOpened() {
  itemRow(Kind::KeyChoice, kOpeningKey).enabled = itemRow(Kind::KeyChoice, kOpeningKey).dragged = false;
  runAction(at({
      {0,
       [this] {
         for (int i = 0; i < kKeyChoices; ++i) itemRow(Kind::KeyChoice, i).enabled = false;
         play("openLock");
       }},
      {kKeyFoundAt, [this] { playEffect("sounds/payment/key-find-out.mp3", false); }},
      {kLockGoneAt, [this] { pauseAt(kLockGoneFrame); }},
      {kChipOpensAt,
       [this] {
         loop("handMove4");
         itemRow(Kind::Chip).enabled = true;
       }},
  }));
}

// ---- stages 4 and 5: the chips

void GamePlayScenePayment::chipInserted() {
  itemRow(Kind::Chip).enabled = itemRow(Kind::Chip).dragged = false;
  node(Kind::Chip, 0)->setVisible(false);
  runAction(at({
      {0, [this] { play("chipCome"); }},
      {kChipHintAt, [this] { play("handMove5"); }},
      {kSlotChipsOpenAt,
       [this] {
         for (int i = 0; i < kSlotChips; ++i) itemRow(Kind::SlotChip, i).enabled = true;
       }},
  }));
}

void GamePlayScenePayment::slotChipPlaced(int i) {
  const Placed& way = kSlotChipPaths[i];
  if (!placeAlongPath(Kind::SlotChip, i, 0, stage.slotChipCount, kSlotChips, way.path, way.sounds, false))
    return;
  double done = i == kSlowLastChip ? kSlowChipsDoneAt : kChipsDoneAt;
  runAction(at({
      {done, [this] { play("chipDone"); }},
      {done + kChipsPadAfter,
       [this] {
         loop("btnsAni");
         stage.padEnabled = true;
       }},
  }));
}

// ---- stages 6 and 7: the pad and the buttons

void GamePlayScenePayment::pressPad(eng::Vec2 p) {
  if (!stage.padEnabled || !hits(padBtn, p)) return;
  playEffect(kSelectionSound, false);
  pauseAt(kPadFrame);
  stage.padEnabled = false;
  runAction(at({
      {kButtonsComeAt, [this] { play("btnsGridCome1"); }},
      {kButtonsOpenAt,
       [this] {
         play("handArrowMove6");
         playEffect("sounds/payment/speaking/buttons-positioning.mp3", false);
         for (int i = 0; i < kButtons; ++i) itemRow(Kind::Button, i).enabled = true;
       }},
  }));
}

void GamePlayScenePayment::buttonFitted(int i) {
  const Placed& way = kButtonPaths[i];
  if (!placeAlongPath(Kind::Button, i, 0, stage.buttonCount, kButtons, way.path, way.sounds, false)) return;
  bool early = i == kEarlyScanButton;
  runAction(at({
      {kMachineReadyAt,
       [this] {
         pauseAt(kMachineReadyFrame);
         machineShadow->setVisible(false);
         for (int b = 0; b < kButtons; ++b) node(Kind::Button, b)->setVisible(false);
       }},
      {kGoodsComeAt,
       [this, early] {
         play("itemCome1");
         if (early) stage.scanStepEnabled[0] = true;
       }},
      {kScanHintAt,
       [this, early] {
         showHintAtScanner();
         if (!early) stage.scanStepEnabled[0] = true;
       }},
  }));
}

// ---- helpers

void GamePlayScenePayment::play(const char* animation) { sceneTimeline->play(animation, false); }

void GamePlayScenePayment::loop(const char* animation) { sceneTimeline->play(animation, true); }

void GamePlayScenePayment::pauseAt(int frameNumber) { sceneTimeline->gotoFrameAndPause(frameNumber); }

// One of `total` like items dropped well: it leaves play along its path; true once the last has gone, which
// parks the count so late drops cannot finish the stage again.
bool GamePlayScenePayment::placeAlongPath(Kind kind, int i, int c, int& count, int total, const Path& path,
                                          const Sounds& sounds, bool hideAtEnd) {
  itemRow(kind, i, c).enabled = itemRow(kind, i, c).dragged = false;
  ++count;
  runPath(node(kind, i, c), path, sounds, hideAtEnd);
  if (count != total) return false;
  count = kParkedCount;
  return true;
}

// The path an item runs after a good drop, then its sounds (and, for the goods, out of sight in the bag).
void GamePlayScenePayment::runPath(Node* node, const Path& path, const Sounds& sounds, bool hideAtEnd) {
  node->runAction(TimedSteps()
                      .legs(path)
                      .afterLegs([this, node, sounds, hideAtEnd] {
                        for (const char* sound : sounds) {
                          if (sound) playEffect(sound, false);
                        }
                        if (hideAtEnd) node->setVisible(false);
                      })
                      .action());
}
