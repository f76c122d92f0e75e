// Cake decorating's tables: start places, targets, frames, times, and what each customer orders and hears.
#pragma once

#include <vector>

#include "engine/core/geometry.h"

namespace puzzle {

using eng::Vec2;

constexpr int kCustomers = 3;
constexpr int kItems = 4;  // cakes, creams and toppings each

constexpr const char* kSelection = "sounds/selection.mp3";
constexpr const char* kCompletion = "sounds/completion.mp3";
constexpr const char* kRightly = "sounds/pzzle/when-apply-chocltae-or-top-ingrediet-ri8ly.mp3";
constexpr const char* kPickBox = "sounds/pzzle/character-pick-box.mp3";
constexpr const char* kInBox = "sounds/pzzle/item-go-in-box.mp3";
// The spare "cake1" alone is set down with a sound when the child lets go of it.
constexpr const char* kSetDownCake = "cake1";
constexpr const char* kSetDown = "sounds/pzzle/cake-set-down.mp3";
constexpr const char* kRubbing = "sounds/painting/rubbing-colours.mp3";

constexpr float kMoveSeconds = 0.4f;        // every move of an item, home or onto its place
constexpr float kReturnWaitSeconds = 0.1f;  // a released item's slide back ends with this wait
constexpr int kHeldZ = 1;                   // a picked item, a cream's stand, a box that comes in
constexpr int kIndicationZ = 5;             // the indication hints and the drawn hand above the items
constexpr int kOrderedCakeFrame = 260;      // the scene timeline's frame that ends customer 1's first hint
constexpr int kHintStopFrame = 0;           // the indication timeline's frame that ends its hints

constexpr Vec2 kCakeOnTray{758, 290};
constexpr Vec2 kToppingAbove{751, 392};
constexpr Vec2 kToppingOnCake{771, 353};
constexpr Vec2 kExplosionAt{480, 320};
constexpr Vec2 kScaleLayerStart{0.2f, 0};  // a scale-grown cream layer before its first rub
constexpr double kScaleStep = 0.004;       // per rub, added in double precision
constexpr int kOpacityStop = 239;          // an opacity layer grows by one per rub up to 240
constexpr float kNextShakeX = 10, kNextShakeY = 5, kNextShakeSeconds = 0.5f;

constexpr Vec2 kCakeHomes[] = {{468.56f, 293.05f}, {335.56f, 293.02f}, {197.54f, 299.42f}, {68.28f, 301.10f}};
constexpr Vec2 kCreamHomes[] = {{862.50f, 73.69f}, {782.36f, 74.92f}, {700.30f, 73.64f}, {620.34f, 74.80f}};
constexpr Vec2 kToppingHomes[] = {
    {508.13f, 172.61f}, {362.44f, 157.55f}, {238.23f, 150.61f}, {62.98f, 158.68f}};
constexpr Vec2 kBigCakeHomes[] = {{769.81f, 282.42f}, {778, 282.27f}, {778, 282.27f}};
constexpr Vec2 kBoxHome{333.65f, 142.81f};

// What a pick moves besides the item: nothing, the scene timeline to frame 260, the indication to frame 0.
enum class Freeze { None, Scene260, Indication0 };

// What each customer orders and how serving them sounds and looks.
struct Customer {
  const char* character;
  const char* file;
  int cake, cream, topping;  // indices of the ordered items
  bool layerByScale;         // the cream layer grows in scale (else in opacity)
  Freeze cakePick, creamPick, bigCakePick;
  bool freezeOnRub;
  std::vector<const char*> cakeSounds;
  const char* creamHint;
  std::vector<const char*> creamVoices;
  const char* toppingHint;
  bool completionBeforeTopping;
  const char* boxCome;
  bool toppingHandArrow;  // "handArrow4" once after the topping
  const char* cakeInBox;
  std::vector<const char*> inBoxSounds;
  bool inBoxHandArrow;  // "handArrow5" once after the cake went into the box
  const char* boxMoveOut;
  bool handOverExplodesFirst;  // the burst before the hand-over sounds (else after them)
  std::vector<const char*> handOverSounds;
};

const Customer kCustomerTable[kCustomers] = {
    {
        /*character=*/"smallGirl",
        /*file=*/"character_smallGirl.csb",
        /*cake=*/1,
        /*cream=*/3,
        /*topping=*/0,
        /*layerByScale=*/true,
        /*cakePick=*/Freeze::Scene260,
        /*creamPick=*/Freeze::None,
        /*bigCakePick=*/Freeze::None,
        /*freezeOnRub=*/true,
        /*cakeSounds=*/{kCompletion, "sounds/pzzle/speaking/1.mp3", "sounds/pzzle/speaking/3.mp3"},
        /*creamHint=*/"hMove1",
        /*creamVoices=*/{"sounds/pzzle/speaking/2.mp3", "sounds/pzzle/speaking/2.mp3"},
        /*toppingHint=*/"hMove2",
        /*completionBeforeTopping=*/false,
        /*boxCome=*/"boxCome1",
        /*toppingHandArrow=*/true,
        /*cakeInBox=*/"cakeInBox",
        /*inBoxSounds=*/{kInBox, kPickBox, "sounds/puzzle/speaking/when-girl-pick-box.mp3"},
        /*inBoxHandArrow=*/true,
        /*boxMoveOut=*/"boxMoveOut",
        /*handOverExplodesFirst=*/true,
        /*handOverSounds=*/{kPickBox, "sounds/puzzle/speaking/when-girl-pick-box.mp3"},
    },
    {
        /*character=*/"smallBoy",
        /*file=*/"character_smallBoy.csb",
        /*cake=*/0,
        /*cream=*/2,
        /*topping=*/3,
        /*layerByScale=*/false,
        /*cakePick=*/Freeze::Indication0,
        /*creamPick=*/Freeze::Indication0,
        /*bigCakePick=*/Freeze::Indication0,
        /*freezeOnRub=*/false,
        /*cakeSounds=*/{kRightly},
        /*creamHint=*/"hMove4",
        /*creamVoices=*/{"sounds/pzzle/speaking/3.mp3"},
        /*toppingHint=*/"hMove5",
        /*completionBeforeTopping=*/false,
        /*boxCome=*/"boxCome2",
        /*toppingHandArrow=*/false,
        /*cakeInBox=*/"cakeInBox2",
        /*inBoxSounds=*/{kCompletion, "sounds/pzzle/speaking/2.mp3"},
        /*inBoxHandArrow=*/false,
        /*boxMoveOut=*/"boxMoveOut2",
        /*handOverExplodesFirst=*/true,
        /*handOverSounds=*/{kRightly},
    },
    {
        /*character=*/"uncle",
        /*file=*/"character_Uncle.csb",
        /*cake=*/2,
        /*cream=*/0,
        /*topping=*/1,
        /*layerByScale=*/true,
        /*cakePick=*/Freeze::Indication0,
        /*creamPick=*/Freeze::None,
        /*bigCakePick=*/Freeze::None,
        /*freezeOnRub=*/false,
        /*cakeSounds=*/{kRightly},
        /*creamHint=*/"hMove7",
        /*creamVoices=*/{"sounds/pzzle/speaking/1.mp3"},
        /*toppingHint=*/"hMove8",
        /*completionBeforeTopping=*/true,
        /*boxCome=*/"boxCome3",
        /*toppingHandArrow=*/false,
        /*cakeInBox=*/"cakeInBox3",
        /*inBoxSounds=*/{kInBox},
        /*inBoxHandArrow=*/false,
        /*boxMoveOut=*/"boxMoveOut3",
        /*handOverExplodesFirst=*/false,
        /*handOverSounds=*/{kPickBox, "sounds/puzzle/speaking/when-uncle-pick-cake-box.mp3"},
    },
};

// How the next customer walks in after a box has been handed over.
struct Arrival {
  const char* walkIn;
  const char* voice;
  const char* popup;
  const char* hint;
};
constexpr Arrival kArrivals[kCustomers - 1] = {
    {"cahaterCome2", "sounds/pzzle/speaking/strawbery-cake-making.mp3", "cakePopupcome2", "hMove3"},
    {"cahaterCome3", "sounds/pzzle/speaking/when-3rd-boy-character-come.mp3", "cakePopupcome3", "hMove6"},
};

// The draggable items, as groups of roles: one per item for the spares, one per customer for the rest.
enum class Group {
  SpareCake,
  SpareCream,
  SpareTopping,
  OrderedCake,
  OrderedCream,
  OrderedTopping,
  BigCake,
  Box
};
constexpr int kSpareGroups = 3;

// A role's index: the spare groups first, then the ordered groups.
constexpr int role(Group group, int i) {
  int g = static_cast<int>(group);
  if (g < kSpareGroups) return g * kItems + i;
  return kSpareGroups * kItems + (g - kSpareGroups) * kCustomers + i;
}

}  // namespace puzzle
