// The market's data: what each bin item, cleaning tool, trolley fruit and customer item does. The scene runs
// one piece of logic over each table. Places are design units in the scene file's root space.
#pragma once

#include <array>

#include "engine/core/geometry.h"

namespace market {

using eng::Vec2;

constexpr int kBinItems = 4;
constexpr int kTools = 2;  // kWiper, kTowel
constexpr int kFruits = 4;
constexpr int kCustomers = 2;
constexpr int kFirstCustomer = 0, kSecondCustomer = 1;
constexpr int kItemsPerCustomer = 6;
constexpr int kAreasPerCustomer = 3;

constexpr const char* kSelectionSound = "sounds/selection.mp3";
constexpr const char* kCompletionSound = "sounds/completion.mp3";
constexpr const char* kPickSound = "sounds/shopping/customers-pick-item.mp3";
constexpr const char* kInBinSound = "sounds/shopping/item-put-in-bin.mp3";

// Up to three sounds, played in order; unused places are null.
using Sounds = std::array<const char*, 3>;

// ---- bin stage: the smelly items "fruit1".."fruit4"
struct BinItem {
  Vec2 home;      // where it slides back to on release
  Sounds sounds;  // at the end of its throw
  bool explodes;  // the explosion restarts with the sounds
};
constexpr BinItem kBinItemTable[] = {
    {{313.95f, 423.79f}, {kInBinSound, "sounds/exp/1.mp3"}, false},
    {{737.30f, 412.02f}, {kInBinSound, "sounds/exp/4.mp3"}, false},
    {{672.79f, 305.77f}, {kInBinSound, "sounds/exp/5.mp3"}, false},
    {{461.62f, 306.55f}, {kCompletionSound, kInBinSound, "sounds/exp/6.mp3"}, true},
};
constexpr Vec2 kThrowLift{294, 283};
constexpr Vec2 kThrowInBin{292, 92};
constexpr float kThrowLiftSeconds = 0.4f, kThrowDropSeconds = 0.5f, kThrowTurnDegrees = 180;
constexpr float kBinBounce = 10, kBinBounceSeconds = 0.2f;  // design units down, then up again
constexpr float kBinReturnSeconds = 0.4f;

// ---- webs and water: the wiper and the towel
struct Tool {
  const char* node;
  const char* dirt[2];       // the first decides the end of the stage
  const char* particles[2];  // one per dirt node
  bool onDirtByBox;          // towel: its box meets "waterDummyy"; wiper: the finger is over a web
  bool bubbles;              // towel: "bubble1", "bubble2" while wiping
  const char* loopSound;
  Vec2 home;
  Vec2 homeScale;
  float pulseSeconds, pulseA, pulseB;  // scaleUpDown while it waits
  const char* doneVoice;               // after "sounds/completion.mp3"
};
constexpr int kWiper = 0, kTowel = 1;
constexpr Tool kToolTable[] = {
    {
        .node = "wiper",
        .dirt = {"spider1", "spider2"},
        .particles = {"circle3", "circle4"},
        .onDirtByBox = false,
        .bubbles = false,
        .loopSound = "sounds/shopping/spider-cleaning.mp3",
        .home = {52.98f, 428.79f},
        .homeScale = {0.26f, 0.26f},
        .pulseSeconds = 0.5f,
        .pulseA = 0.46f,
        .pulseB = 0.26f,
        .doneVoice = "sounds/spa-scene/speaking/mask.mp3",
    },
    {
        .node = "towel",
        .dirt = {"water1", "water2"},
        .particles = {"circle1", "circle2"},
        .onDirtByBox = true,
        .bubbles = true,
        .loopSound = "sounds/shopping/water-clean.mp3",
        .home = {58.34f, 328.84f},
        .homeScale = {0.21f, 0.18f},
        .pulseSeconds = 0.5f,
        .pulseA = 0.41f,
        .pulseB = 0.2f,
        .doneVoice = "sounds/shopping/speaking/market-cleaning-done.mp3",
    },
};
constexpr int kDirtEndsBelow = 21;  // opacity of the first dirt node that ends a stage
constexpr float kToolHomeSeconds = 0.4f, kToolRestSeconds = 0.5f;

// ---- shelf stage: "fruitN1".."fruitN4" onto "dummy1".."dummy4"
struct Fruit {
  Vec2 hint;   // the hint hand while it is dragged
  Vec2 lift;   // first move, 0.4 s
  Vec2 shelf;  // its place on the shelf, 0.5 s
  const char* secondSound;
  Vec2 home;  // on the trolley
};
constexpr Fruit kFruitTable[] = {
    {
        .hint = {356, 506},
        .lift = {311, 448},
        .shelf = {311, 418},
        .secondSound = "sounds/exp/4.mp3",
        .home = {364.67f, 175.98f},
    },
    {
        .hint = {788, 501},
        .lift = {740, 438},
        .shelf = {760, 418},
        .secondSound = "sounds/exp/5.mp3",
        .home = {430.49f, 160.94f},
    },
    {
        .hint = {709, 381},
        .lift = {672, 328},
        .shelf = {672, 302},
        .secondSound = "sounds/exp/6.mp3",
        .home = {338.34f, 104.52f},
    },
    {
        .hint = {514, 383},
        .lift = {454, 336},
        .shelf = {454, 316},
        .secondSound = "sounds/exp/4.mp3",
        .home = {391.00f, 106.40f},
    },
};
constexpr float kFruitLiftSeconds = 0.4f, kFruitShelfSeconds = 0.5f, kFruitReturnSeconds = 0.4f;

// How the first customer is greeted, by the fruit placed last.
struct ShelfEnding {
  bool walkIn;        // "walk2" on the customer
  bool trolleyOut;    // "traliMoveOut"
  bool listAtOnce;    // breathing and the list at 1 s (else at 3.333 s)
  bool servingVoice;  // "customers-serving-start.mp3" at 3.333 s
};
constexpr ShelfEnding kShelfEndings[] = {
    {
        .walkIn = true,
        .trolleyOut = true,
        .listAtOnce = false,
        .servingVoice = false,
    },
    {
        .walkIn = false,
        .trolleyOut = true,
        .listAtOnce = false,
        .servingVoice = false,
    },
    {
        .walkIn = false,
        .trolleyOut = true,
        .listAtOnce = false,
        .servingVoice = false,
    },
    {
        .walkIn = false,
        .trolleyOut = false,
        .listAtOnce = true,
        .servingVoice = true,
    },
};

// ---- serving: the two customers and their twelve items
struct Customer {
  const char* node;
  const char* timeline;
  const char* trolley;
  const char* target;  // drop target, drawn above the items
  const char* itemPrefix;
  const char* areaPrefix;
  int firstItems[3];  // available when the customer's stage opens
};
constexpr Customer kCustomerTable[] = {
    {
        .node = "custome_girl",
        .timeline = "customer_Girl.csb",
        .trolley = "trali3",
        .target = "trali4",
        .itemPrefix = "f",
        .areaPrefix = "dumyyF",
        .firstItems = {0, 1, 3},
    },
    {
        .node = "customer2",
        .timeline = "customer_boy.csb",
        .trolley = "trali5",
        .target = "trali6",
        .itemPrefix = "fr",
        .areaPrefix = "dumyyFr",
        .firstItems = {0, 1, 3},
    },
};

// What a customer's sixth item adds to the completion.
enum class Finale { None, WalkOnce, ServingVoice, EasedShake };

// When a given item makes the next of its kind available: never, with its landing sounds, or when the
// customer relaxes after them.
enum class Unlock { Never, WithSounds, WhenRelaxed };

struct CustomerItem {
  int area;               // touch area 0..2 ("dumyyF1".., "dumyyFr1"..)
  int line;               // list line 0 "one", 1 "two", 2 "three"
  const char* lineImage;  // what the line shows once this item is given
  Vec2 lift;              // first place, 0.4 s
  Vec2 inTrolley;         // 0.5 s
  Sounds sounds;          // at 1.4 s
  int unlocks;            // next item of the kind (index within the customer), or kUnlocksNothing
  Unlock unlockWhen;      // when `unlocks` becomes available
  Finale finale;
  Vec2 shelf;  // where it slides back to (and hides) on release
};
constexpr const char* kTick = "shopping/tick.png";
constexpr int kUnlocksNothing = -1;
constexpr CustomerItem kCustomerItems[][kItemsPerCustomer] = {
    {
        {
            .area = 0,
            .line = 0,
            .lineImage = kTick,
            .lift = {466, 283},
            .inTrolley = {576, 119},
            .sounds = {kPickSound, "sounds/exp/2.mp3"},
            .unlocks = kUnlocksNothing,
            .unlockWhen = Unlock::Never,
            .finale = Finale::None,
            .shelf = {474, 325},
        },
        {
            .area = 1,
            .line = 1,
            .lineImage = "shopping/1.png",
            .lift = {466, 283},
            .inTrolley = {457, 117},
            .sounds = {kPickSound, "sounds/exp/5.mp3"},
            .unlocks = 2,
            .unlockWhen = Unlock::WithSounds,
            .finale = Finale::None,
            .shelf = {624, 323},
        },
        {
            .area = 1,
            .line = 1,
            .lineImage = kTick,
            .lift = {466, 283},
            .inTrolley = {529, 111},
            .sounds = {kPickSound, "sounds/exp/6.mp3"},
            .unlocks = kUnlocksNothing,
            .unlockWhen = Unlock::Never,
            .finale = Finale::WalkOnce,
            .shelf = {693, 324},
        },
        {
            .area = 2,
            .line = 2,
            .lineImage = "shopping/3.png",
            .lift = {454, 336},
            .inTrolley = {520, 97},
            .sounds = {kPickSound},
            .unlocks = 4,
            .unlockWhen = Unlock::WhenRelaxed,
            .finale = Finale::None,
            .shelf = {243, 319},
        },
        {
            .area = 2,
            .line = 2,
            .lineImage = "shopping/2.png",
            .lift = {454, 336},
            .inTrolley = {539, 97},
            .sounds = {kPickSound, "sounds/exp/4.mp3"},
            .unlocks = 5,
            .unlockWhen = Unlock::WhenRelaxed,
            .finale = Finale::None,
            .shelf = {300, 319},
        },
        {
            .area = 2,
            .line = 2,
            .lineImage = kTick,
            .lift = {454, 336},
            .inTrolley = {475, 92},
            .sounds = {kPickSound, "sounds/exp/3.mp3"},
            .unlocks = kUnlocksNothing,
            .unlockWhen = Unlock::Never,
            .finale = Finale::ServingVoice,
            .shelf = {335, 319},
        },
    },
    {
        {
            .area = 0,
            .line = 0,
            .lineImage = kTick,
            .lift = {466, 283},
            .inTrolley = {576, 119},
            .sounds = {kPickSound, "sounds/exp/6.mp3"},
            .unlocks = kUnlocksNothing,
            .unlockWhen = Unlock::Never,
            .finale = Finale::None,
            .shelf = {627, 525},
        },
        {
            .area = 1,
            .line = 1,
            .lineImage = "shopping/1.png",
            .lift = {466, 283},
            .inTrolley = {497, 117},
            .sounds = {kPickSound},
            .unlocks = 2,
            .unlockWhen = Unlock::WhenRelaxed,
            .finale = Finale::None,
            .shelf = {738, 427},
        },
        {
            .area = 1,
            .line = 1,
            .lineImage = kTick,
            .lift = {466, 283},
            .inTrolley = {529, 111},
            .sounds = {kPickSound, "sounds/exp/5.mp3"},
            .unlocks = kUnlocksNothing,
            .unlockWhen = Unlock::Never,
            .finale = Finale::None,
            .shelf = {679, 435},
        },
        {
            .area = 2,
            .line = 2,
            .lineImage = "shopping/3.png",
            .lift = {454, 336},
            .inTrolley = {520, 97},
            .sounds = {kPickSound},
            .unlocks = 4,
            .unlockWhen = Unlock::WhenRelaxed,
            .finale = Finale::None,
            .shelf = {445, 437},
        },
        {
            .area = 2,
            .line = 2,
            .lineImage = "shopping/2.png",
            .lift = {454, 336},
            .inTrolley = {539, 73},
            .sounds = {kPickSound, "sounds/exp/4.mp3"},
            .unlocks = 5,
            .unlockWhen = Unlock::WhenRelaxed,
            .finale = Finale::None,
            .shelf = {455, 427},
        },
        {
            .area = 2,
            .line = 2,
            .lineImage = kTick,
            .lift = {454, 336},
            .inTrolley = {475, 92},
            .sounds = {"sounds/exp/6.mp3", kPickSound},
            .unlocks = kUnlocksNothing,
            .unlockWhen = Unlock::Never,
            .finale = Finale::EasedShake,
            .shelf = {472, 423},
        },
    },
};
constexpr float kGiveLiftSeconds = 0.4f, kGiveDropSeconds = 0.5f, kItemReturnSeconds = 0.4f;
// The second customer's list as the code resets it.
constexpr const char* kFreshList[] = {"shopping/1.png", "shopping/2.png", "shopping/3.png"};

// ---- times of the stages' step tables, in seconds
// Opening, from the start of the intro popup.
constexpr double kShopkeeperIdleAt = 5.333, kFirstHintAt = 5.833, kBinStageOpensAt = 6.833;
// Bin stage end, from the fourth throw.
constexpr double kBinGoesAt = 1.2, kToolsComeAt = 2.3, kWebStageOpensAt = 3.5;
// Web and water ends, from the end of the stage.
constexpr double kToolHomeScaleAt = 0.4, kWaterStageOpensAt = 1.4, kFruitTrolleyAt = 1.4;
constexpr double kShelfStageOpensAt = 4.233;
// Throws, placings and gives, from the drop.
constexpr double kThrowDropAt = 0.4, kBinDownAt = 0.6, kBinUpAt = 0.8, kThrowDoneAt = 1.0;
constexpr double kSecondMoveAt = 0.4, kLandedSoundsAt = 1.4, kCustomerRelaxesAt = 3.5666;
// Shelf end and customer completions, from the last drop.
constexpr double kCustomerComesAt = 1.0, kCustomerReadyAt = 3.333;
constexpr double kCustomerLeavesAt = 4.0, kSecondArrivesAt = 7.333, kSecondReadyAt = 9.666;

// ---- z-orders
constexpr int kPickedZ = 1, kAboveZ = 2, kToolZ = 3, kDrawnHandZ = 5, kShelvedZ = 0, kBinReturnZ = 0;
constexpr int kFruitReturnZ = 1;

// The next button's shakes once both customers are served: (dx, dy) in design units, seconds.
constexpr float kNextShakeDx = 7, kNextShakeDy = 0, kNextEaseDx = 10, kNextEaseDy = 5,
                kNextShakeSeconds = 0.5f;

}  // namespace market
