/*
 * Supplies the data that turns one dress-up implementation into four scenes. Each table describes
 * one character, and each class at the end does nothing but hand its table to DressUpScene, whose
 * shared code reads the differences from there. The base keeps a reference and no copy, so the
 * tables are namespace constants that outlive the scenes. Three characters walk to height 319 and
 * the second boy to 306, and only the first girl's table sets enableCakeMaking to true.
 */
#include "scenes/dressup/GamePlaySceneDressUp.h"

namespace {

// These lines are used by more than one slot or kept next to their siblings; a voice that belongs
// to one character's folder is written straight into its table.
constexpr const char* kGirlTalk1 = "sounds/dressUp/speaking/Girl-Expressions/1.mp3";
constexpr const char* kGirlTalk2 = "sounds/dressUp/speaking/Girl-Expressions/2.mp3";
constexpr const char* kBoyTalk1 = "sounds/dressUp/speaking/Boy-Expressions/1.mp3";
constexpr const char* kBoyTalk2 = "sounds/dressUp/speaking/Boy-Expressions/2.mp3";
constexpr const char* kBoyTalk3 = "sounds/dressUp/speaking/Boy-Expressions/3.mp3";

// Voices by category: dresses, trousers, caps.
const DressUpVariant kGirl1 = {
    .sceneFile = "dressUp.csb",
    .characterTimeline = "girl1ForDress.csb",
    .buttonsTimeline = "dressUpBtns.csb",
    .prefix = "dressUp",
    .dress = {{{"centreBone", "centerBone", "shirtBone", "shirt"}, "dressUp/dress/"}},
    .cap = {{"centreBone", "centerBone", "faceBone", "hairCatcherBone", "hairCatcher"}, "dressUp/caps/"},
    .voices = {{{kGirlTalk1}, {kGirlTalk2}, {kGirlTalk2}}},
    .walkTarget = {485, 319},
    .enableCakeMaking = true,
};

// The bone paths and the buttons timeline equal the first girl's, so the same lookups work on both
// skeletons and only the image folders differ. A path with fewer than six names leaves the rest of
// its array null, here two entries for the dress and one for the cap.
const DressUpVariant kGirl2 = {
    .sceneFile = "dressUp2.csb",
    .characterTimeline = "girl2ForDress.csb",
    .buttonsTimeline = "dressUpBtns.csb",
    .prefix = "dressUp2",
    .dress = {{{"centreBone", "centerBone", "shirtBone", "shirt"}, "dressUp2/dress/"}},
    .cap = {{"centreBone", "centerBone", "faceBone", "hairCatcherBone", "hairCatcher"}, "dressUp2/caps/"},
    .voices = {{{"sounds/dressUp2/speaking/1.mp3"}, {kGirlTalk2}, {"sounds/dressUp2/speaking/2.mp3"}}},
    .walkTarget = {485, 319},
    .enableCakeMaking = false,
};

// One dress covers three nodes, so each item number needs an image in all three folders: dress 3
// takes "dressUp3/dress/3.png", "dressUp3/dress/rightSleve/3.png" and
// "dressUp3/dress/leftSleve/3.png". The shirt has to stay first, because the first part is the one
// made visible. Node names must match the skeleton letter for letter, spelling included.
const DressUpVariant kBoy1 = {
    .sceneFile = "dressUp3.csb",
    .characterTimeline = "boy1ForDress.csb",
    .buttonsTimeline = "dressUpBtns_1.csb",
    .prefix = "dressUp3",
    .dress =
        {
            {{"centreBone", "centerBone", "shirtBone", "shirt"}, "dressUp3/dress/"},
            {{"centreBone", "centerBone", "rightArmBone", "rightSleve"}, "dressUp3/dress/rightSleve/"},
            {{"centreBone", "centerBone", "leftArmBone", "leftSleve"}, "dressUp3/dress/leftSleve/"},
        },
    .cap = {{"centreBone", "centerBone", "faceBone", "capBone", "cap"}, "dressUp3/caps/"},
    .voices = {{{"sounds/dressUp3/speaking/1.mp3", kBoyTalk2},
                {kBoyTalk2},
                {"sounds/dressUp3/speaking/2.mp3", kBoyTalk2}}},
    .walkTarget = {485, 319},
    .enableCakeMaking = false,
};

// The digit 1 ending the last two folders belongs to the file name: dress 3 gives ".../rightSleve/13.png".
const DressUpVariant kBoy2 = {
    .sceneFile = "dressUp4.csb",
    .characterTimeline = "boy2ForDress.csb",
    .buttonsTimeline = "dressUpBtns_0.csb",
    .prefix = "dressUp4",
    .dress =
        {
            {{"centreBone", "centerBone", "jacketBone", "jacket"}, "dressUp4/dress/"},
            {{"centreBone", "centerBone", "rightArmBone", "rghtArmBone1", "rightSleve1"},
             "dressUp4/dress/rightSleve/"},
            {{"centreBone", "centerBone", "leftArmBone", "leftSleve1"}, "dressUp4/dress/leftSleve/"},
            {{"centreBone", "centerBone", "rightArmBone", "rghtArmBone1", "rightJBone", "rightJ"},
             "dressUp4/dress/rightSleve/1"},
            {{"centreBone", "centerBone", "leftArmBone", "leftJBone", "lefJ"}, "dressUp4/dress/leftSleve/1"},
        },
    .cap = {{"centreBone", "centerBone", "faceBone", "capBone", "cap"}, "dressUp4/caps/"},
    .voices = {{{kBoyTalk1}, {kBoyTalk2}, {"sounds/dressUp3/speaking/2.mp3", kBoyTalk3}}},
    .walkTarget = {485, 306},
    .enableCakeMaking = false,
};

}  // namespace

GamePlaySceneDressUp::GamePlaySceneDressUp() : DressUpScene(kGirl1) {}
// The template argument must be the class itself. The result is a plain eng::Scene*, so another of
// the four class names would still compile here and bring up the wrong character.
eng::Scene* GamePlaySceneDressUp::createScene() { return createSceneWith<GamePlaySceneDressUp>(); }
GamePlaySceneDressUp* GamePlaySceneDressUp::create() { return createLayer<GamePlaySceneDressUp>(); }

GamePlaySceneDressUp2::GamePlaySceneDressUp2() : DressUpScene(kGirl2) {}
eng::Scene* GamePlaySceneDressUp2::createScene() { return createSceneWith<GamePlaySceneDressUp2>(); }
GamePlaySceneDressUp2* GamePlaySceneDressUp2::create() { return createLayer<GamePlaySceneDressUp2>(); }

GamePlaySceneDressUp3::GamePlaySceneDressUp3() : DressUpScene(kBoy1) {}
eng::Scene* GamePlaySceneDressUp3::createScene() { return createSceneWith<GamePlaySceneDressUp3>(); }
GamePlaySceneDressUp3* GamePlaySceneDressUp3::create() { return createLayer<GamePlaySceneDressUp3>(); }

GamePlaySceneDressUp4::GamePlaySceneDressUp4() : DressUpScene(kBoy2) {}
eng::Scene* GamePlaySceneDressUp4::createScene() { return createSceneWith<GamePlaySceneDressUp4>(); }
GamePlaySceneDressUp4* GamePlaySceneDressUp4::create() { return createLayer<GamePlaySceneDressUp4>(); }
