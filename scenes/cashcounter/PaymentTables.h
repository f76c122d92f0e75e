// The cash counter's tables: start places, paths, sounds, frames and the two customers.
#pragma once

#include <array>

#include "engine/core/geometry.h"
#include "scenes/frame/TimedSteps.h"

namespace payment {

using eng::Vec2;

constexpr int kKeyChoices = 5;
constexpr int kSlotChips = 4;
constexpr int kButtons = 4;
constexpr int kCustomers = 2;
constexpr int kNotes = 4;
constexpr int kGoods = 3;
constexpr int kScanStepsPerCustomer = 3;
constexpr int kScanSteps = kCustomers * kScanStepsPerCustomer;

constexpr const char* kSelectionSound = "sounds/selection.mp3";
constexpr const char* kPlacedSound = "sounds/payment/item-placed-ri8ly.mp3";

constexpr float kReturnSeconds = 0.4f;  // every released item slides back this long
constexpr int kPickedZ = 1, kAboveZ = 2, kSceneHandZ = 7;
// Where a counted stage (chips, buttons, notes, goods) parks its counter once its last item is in, so that
// its end sequence runs once.
constexpr int kParkedCount = 5;

// Scene timeline frames the game pauses at.
constexpr int kTowelPickFrame = 70, kRubFrame = 180, kKeyPickFrame = 300, kKeyPlacedFrame = 325;
constexpr int kKeyChoicePickFrame = 335, kLockGoneFrame = 520, kChipPickFrame = 540, kPadFrame = 740;
constexpr int kMachineReadyFrame = 880;

// ---- preparing the counter
constexpr Vec2 kTowelHome{83, 441};
constexpr Vec2 kKeyHome{89.46f, 333.03f};
constexpr Vec2 kChipHome{86.03f, 237.41f};
constexpr float kTowelHeldScale = 0.1f, kTowelRestScale = 0.5f;
constexpr int kDustCleanBelow = 11;  // opacity at which one more rub finishes the cleaning

constexpr Vec2 kKeyChoiceHomes[] = {
    {760.90f, 148.99f}, {646.91f, 152.73f}, {524.90f, 148.94f}, {407.15f, 146.27f}, {279.50f, 149.86f}};
constexpr int kOpeningKey = 1;  // "key2"

constexpr Vec2 kSlotChipHomes[] = {
    {465.94f, 87.90f}, {552.78f, 64.39f}, {832.49f, 185.18f}, {707.01f, 85.31f}};
constexpr Vec2 kButtonHomes[] = {{84.32f, 477.02f}, {85.64f, 361.26f}, {84.28f, 247.06f}, {89.08f, 131.68f}};

// The way an item runs after a good drop: legs of the activity kit (a move, a scale, a turn); unused places
// are None legs.
using Path = std::array<Leg, 4>;
using Sounds = std::array<const char*, 3>;  // unused places are null

struct Placed {
  Path path;
  Sounds sounds;  // played when the path is over
};

constexpr Placed kSlotChipPaths[] = {
    {{moveLeg(0.5f, {740.86f, 299.69f}), moveLeg(0.5f, {740.86f, 279.69f})}, {nullptr}},
    {{moveLeg(0.5f, {643.20f, 354.21f}), scaleLeg(0.2f, 1), moveLeg(0.5f, {643.20f, 334.21f})},
     {kPlacedSound, nullptr}},
    {{moveLeg(0.4f, {567, 382}), moveLeg(0.5f, {567.37f, 361.22f})}, {kPlacedSound, nullptr}},
    {{moveLeg(0.5f, {582.21f, 244.33f}), moveLeg(0.5f, {582.21f, 224.33f})}, {kPlacedSound, nullptr}},
};
constexpr int kSlowLastChip = 1;  // "chip2" placed last: its longer path is waited for
constexpr double kChipsDoneAt = 1.2, kSlowChipsDoneAt = 1.5;

constexpr Placed kButtonPaths[] = {
    {{moveLeg(0.5f, {625.28f, 200.70f}), moveLeg(0.5f, {625.28f, 190.70f}), scaleLeg(0.1f, 1)},
     {kPlacedSound, "sounds/exp/1.mp3", nullptr}},
    {{moveLeg(0.5f, {614.35f, 264.12f}), moveLeg(0.5f, {614.35f, 244.12f}), scaleLeg(0.1f, 1)},
     {kPlacedSound, "sounds/exp/2.mp3", nullptr}},
    {{moveLeg(0.5f, {604.81f, 237.95f}), moveLeg(0.5f, {604.81f, 217.95f}), scaleLeg(0.1f, 1)},
     {"sounds/exp/3.mp3", nullptr}},
    {{moveLeg(0.5f, {697.69f, 228.30f}), moveLeg(0.5f, {697.69f, 208.30f}), scaleLeg(0.1f, 1)},
     {"sounds/exp/4.mp3", kPlacedSound, nullptr}},
};
constexpr int kEarlyScanButton = 0;  // " butn1" fitted last opens scan step 1 already with "itemCome1"

// ---- serving the customers (start places shared by both)
constexpr Vec2 kNoteHomes[] = {{188.36f, 103.40f}, {404.30f, 95.63f}, {593.40f, 101.09f}, {758.29f, 106.33f}};
constexpr Vec2 kGoodsHomes[] = {{605.22f, 227.49f}, {587.39f, 102.77f}, {593.28f, 162.76f}};
constexpr Vec2 kBagHome{825.44f, 236.87f};
constexpr Vec2 kHintAtScanner{586, 392};

constexpr Path kNotePaths[] = {
    {moveLeg(0.5f, {616.14f, 392.78f}), scaleLeg(0.1f, 1), turnLeg(0.2f, -0.16f)},
    {moveLeg(0.5f, {397.47f, 394.21f}), scaleLeg(0.1f, 1), turnLeg(0.2f, -0.16f)},
    {moveLeg(0.5f, {503, 274}), moveLeg(0.5f, {503, 294}), scaleLeg(0.1f, 1)},
    {moveLeg(0.5f, {503, 274}), moveLeg(0.5f, {513, 294}), scaleLeg(0.1f, 1)},
};
constexpr Path kGoodsPaths[] = {
    {moveLeg(0.5f, {819, 416}), moveLeg(0.5f, {833, 221})},
    {moveLeg(0.5f, {819, 416}), moveLeg(0.5f, {821, 218})},
    {moveLeg(0.5f, {793, 453}), moveLeg(0.5f, {832, 185})},
};

constexpr const char* kDragSound = "sounds/payment/drag.mp3";

constexpr int kNoLateNote = -1;
constexpr const char* kNoSound = nullptr;
constexpr int kFirstGoodsPickFrame = 1660, kSecondGoodsPickFrame = 2660;

// Everything that differs between the two customers.
struct Customer {
  const char* scannerOn[3];
  const char* itemCome[2];  // brought by scan steps 1 and 2
  const char* receiptOut;
  const char* notesHint;
  const char* yellow;
  const char* green;
  const char* notes[4];
  Sounds noteSounds[4];
  int lateNote;  // the note that, paid last, adds lateNoteSound to moneyDone; kNoLateNote: none
  const char* lateNoteSound;
  const char* moneyDone;
  const char* bagCome;
  const char* goodsHint;
  const char* goods[3];
  Sounds goodsSounds[3];
  int goodsFrame;  // scene timeline frame held while the customer's goods are dragged
  const char* bag;
  const char* bagPart;
  const char* customerCome;
  const char* bagHint;
  const char* moveOut;
  Sounds moveOutSounds;
  const char* afterMoveOut;  // "itemCome11" brings the next customer's goods; "charsCome" ends the play
};

constexpr Customer kCustomerTable[] = {
    {
        .scannerOn = {"scannerOn1", "scannerOn2", "scannerOn3"},
        .itemCome = {"itemCome2", "itemCome3"},
        .receiptOut = "reciprOut1",
        .notesHint = "handArrowMovee1",
        .yellow = "yellow",
        .green = "green",
        .notes = {"money1", "money2", "money3", "money4"},
        .noteSounds = {{kDragSound, "sounds/exp/1.mp3", nullptr},
                       {kDragSound, "sounds/exp/3.mp3", nullptr},
                       {kDragSound, "sounds/exp/6.mp3", nullptr},
                       {kDragSound, "sounds/exp/5.mp3", nullptr}},
        .lateNote = kNoLateNote,
        .lateNoteSound = kNoSound,
        .moneyDone = "moneyDone1",
        .bagCome = "bagCome1",
        .goodsHint = "handArrowMovee2",
        .goods = {"fruit1", "fruit2", "fruit3"},
        .goodsSounds = {{nullptr}, {nullptr}, {"sounds/exp/4.mp3", nullptr}},
        .goodsFrame = kFirstGoodsPickFrame,
        .bag = "bag1",
        .bagPart = "bagPart1",
        .customerCome = "customerCome1",
        .bagHint = "handArrowM2",
        .moveOut = "boyMoveOut1",
        .moveOutSounds = {"sounds/payment/speaking/when-character-pick-bag.mp3", "sounds/exp/3.mp3", nullptr},
        .afterMoveOut = "itemCome11",
    },
    {
        .scannerOn = {"scannerOn11", "scannerOn22", "scannerOn33"},
        .itemCome = {"itemCome22", "itemCome33"},
        .receiptOut = "reciprOut11",
        .notesHint = "handArrowMovee11",
        .yellow = "yellow1",
        .green = "green1",
        .notes = {"money11", "money12", "money13", "money14"},
        .noteSounds = {{kDragSound, nullptr},
                       {kDragSound, nullptr},
                       {kDragSound, "sounds/exp/5.mp3", nullptr},
                       {kDragSound, "sounds/exp/6.mp3", nullptr}},
        .lateNote = 1,
        .lateNoteSound = "sounds/exp/4.mp3",
        .moneyDone = "moneyDone11",
        .bagCome = "bagCome11",
        .goodsHint = "handArrowMovee22",
        .goods = {"fruit11", "fruit12", "fruit13"},
        .goodsSounds = {{"sounds/exp/3.mp3", nullptr},
                        {"sounds/exp/3.mp3", nullptr},
                        {"sounds/exp/1.mp3", nullptr}},
        .goodsFrame = kSecondGoodsPickFrame,
        .bag = "bag11",
        .bagPart = "bagPart11",
        .customerCome = "customerCome11",
        .bagHint = "handArrowM22",
        .moveOut = "boyMoveOut11",
        .moveOutSounds = {"sounds/payment/speaking/when-boy-pick-bag.mp3", nullptr},
        .afterMoveOut = "charsCome",
    },
};

// ---- times of the stages' step tables, in seconds
// Opening, from the start of the intro popup.
constexpr double kTowelOpensAfterIntro = 1.2;
// Stage sequences, counted from the drop (or tap) that starts them.
constexpr double kKeyFoundAt = 1.8333, kLockGoneAt = 2.8333, kChipOpensAt = 3.8333;
constexpr double kChipHintAt = 0.7, kSlotChipsOpenAt = 1.4;
constexpr double kChipsPadAfter = 0.7;  // after "chipDone"
constexpr double kButtonsComeAt = 1, kButtonsOpenAt = 2;
constexpr double kMachineReadyAt = 1.2, kGoodsComeAt = 1.7, kScanHintAt = 2.7;
constexpr double kScanDoneAt = 3, kNextScanAt = 4;
constexpr double kNotesHintAt = 4.5, kNotesOpenAt = 5.5;
constexpr double kMoneyDoneAt = 1.2, kBagComesAt = 3.1, kGoodsOpenAt = 4.1;
constexpr double kCustomerComesAt = 1.2, kBagOpensAt = 3.2;
constexpr double kCustomerGoneAt = 2.2, kNextCustomerScanAt = 3.2;
// The towel's way home once the dust is gone: the wait after it, before the key's hint.
constexpr float kKeyHintAfterTowelSeconds = 1;

}  // namespace payment
