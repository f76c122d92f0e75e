/*
 * Lets the player dress a character: a category button opens a two-page grid of icons, a tapped
 * icon sends an image flying to the character, and its landing changes the textures of the
 * character's parts. init() loads the timelines, finds the nodes and makes the icons,
 * onEnterStage() puts them on the scene, and onEntered() starts the walk-in, the button animations
 * and the repeating sounds. Touches then lead from tryCategoryButtons() and tryArrows(), which set
 * gridCategory and gridPage for gridFun(), to tryIcons(), choose() and arrive(). dressingBusy is
 * set for the length of a flight and keeps the category buttons shut.
 */
#include "scenes/dressup/DressUpScene.h"

#include "base/keys.h"
#include "engine/core/action.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/draw/widgets.h"
#include "engine/services/store.h"

namespace {
using eng::Vec2;

constexpr const char* kSelection = "sounds/selection.mp3";
constexpr const char* kChoice = "sounds/selection1.mp3";

const FrameConfig kFrame = {
    .intro = {.popupNode = "popUp",
              .popupTitle = "popUp/3.png",
              .boyVoice = "sounds/popups/Dress-Up/boy-voice.mp3",
              .girlVoice = "sounds/popups/Dress-Up/girl-voice.mp3"},
    .layout = {.buttons = FrameButtons::OwnSprites,
               .hintHand = false,
               .soundButtonAt = {90, 40},
               .exitLayerZ = 100,
               .explosionZ = 5},
    .exits = {.next = "GamePlaySceneShopping", .nextInterstitial = true, .leaveLocksTouch = true},
    .photo = FramePhoto{.hideOnCapture = "girlBtns"},
    .eyes = FrameEyes{.began = 3, .moved = 3},
};

// What a category shows in the grid and sends flying; folders follow the variant's prefix.
struct Category {
  const char* iconFolder;
  const char* iconName;
  const char* flyingNode;
  const char* flyingFolder;
  Vec2 target;  // where the flying item lands on the character
};
// Indexed by category, like icons, flying and dressed, so the rows must keep the order of
// kDresses, kTrousers and kCaps.
constexpr Category kCategoryTable[DressUpScene::kCategories] = {
    {"/smallDress/", "dressIcon", "selecDress", "/dress/", {477, 318}},
    {"/smallpent/", "pentIcon", "selecPent", "/smallpent/", {505, 142}},
    {"/smallCaps/", "capIcon", "selecCap", "/caps/", {472, 546}},
};

// The trouser legs are the same bones in every variant; only the prefix of their images differs.
constexpr std::pair<std::array<const char*, 6>, const char*> kTrouserParts[] = {
    {{"centreBone", "centerBone", "rightPentBone", "rightPent"}, "/pent/rightPent/"},
    {{"centreBone", "centerBone", "rightPentBone", "rightPentBone1", "rightPent1"}, "/pent/rightPent1/"},
    {{"centreBone", "centerBone", "leftPentBone", "leftPent"}, "/pent/leftPent/"},
    {{"centreBone", "centerBone", "leftPentBone", "leftPentBone1", "leftPent1"}, "/pent/leftPent1/"},
};

// Grid slots (scene space) from top to bottom; item N sits in slot (N - 1) mod 3 of page (N - 1) div 3.
constexpr Vec2 kSlotPlaces[DressUpScene::kSlots] = {{880, 431}, {880, 290}, {880, 148}};
// Icons are tested page by page, slot by slot, caps before trousers before dresses.
constexpr int kIconTestOrder[] = {DressUpScene::kCaps, DressUpScene::kTrousers, DressUpScene::kDresses};

constexpr Vec2 kFlyingRest{880, 290};  // where a flown item waits after its first flight
constexpr float kFlightSeconds = 0.5f;
constexpr Vec2 kExplosionAt{480, 320};
// The icons are children of the scene, not of the root, so they need the higher order to be drawn
// over it.
constexpr int kRootZ = 1, kIconZ = 2;
constexpr int kPulseTag = 9101;  // the pulse of the root's "btn0" and "btn1" after a choice
constexpr float kPulseSeconds = 0.5f, kPulseScale = 0.6f, kRestScale = 0.5f, kPulseRestSeconds = 3;

// Talk lines "dress-up/speaking/0.mp3" .. "3.mp3", one drawn at random every period.
constexpr int kTalkLines = 4;
constexpr double kTalkDrawAt = 1, kTalkSayAt = 3, kTalkPeriod = 13;

// The move in walkIn() waits by this constant, while the "walking" animation starts at
// kIntroSeconds; changing one without the other pulls the steps and the movement apart.
constexpr float kWalkDelaySeconds = 4.333f, kWalkSeconds = 3;
// The character's and the buttons' animations, from the start of the intro popup.
constexpr double kWalkingAt = ActivityFrame::kIntroSeconds, kWalkEndAt = kWalkingAt + kWalkSeconds;
// Counted from the start of the walk, the buttons come at 3.5 s and settle into their idle loop at
// 5 s.
constexpr double kButtonsComeAt = kWalkEndAt + 0.5, kButtonsIdleAt = kButtonsComeAt + 1.5;

// The expression sounds, each after its wait, repeated for as long as the scene runs (one table a round).
struct Expression {
  float waitSeconds;
  const char* sound;
};
constexpr Expression kExpressions[] = {
    {5, "sounds/expressions/1.mp3"}, {3, "sounds/expressions/2.mp3"}, {3, "sounds/expressions/3.mp3"},
    {3, "sounds/expressions/8.mp3"}, {4, "sounds/expressions/4.mp3"}, {3, "sounds/expressions/5.mp3"},
    {3, "sounds/expressions/6.mp3"}, {4, "sounds/expressions/7.mp3"}, {3, "sounds/expressions/8.mp3"},
};

// The folder must end in a slash: "/caps/" and 4 give "/caps/4.png", with the variant's prefix in
// front where the caller adds it.
std::string numbered(const std::string& folder, int item) { return folder + std::to_string(item) + ".png"; }

// A display node at the end of a bone path; null (logged) when the path ends on something that is no sprite.
eng::Sprite* displayNode(eng::Node* character, const std::array<const char*, 6>& path) {
  // Goes down one bone per name. Paths shorter than six leave null entries at the end, which are
  // skipped.
  eng::Node* node = character;
  for (const char* step : path)
    if (step) node = node->need(step);
  auto* sprite = dynamic_cast<eng::Sprite*>(node);
  if (!sprite && !node->isStandIn())
    eng::log("dress-up: display node \"%s\" under \"%s\" is not a sprite", node->name().c_str(),
             character->name().c_str());
  return sprite;
}
}  // namespace

DressUpScene::DressUpScene(const DressUpVariant& v) : variant(v), frame(this, kFrame) {}

// Gives back the references that makeIcons() took, one for each entry of kept_.
DressUpScene::~DressUpScene() {
  for (eng::Ref* ref : kept_) ref->release();
}

// ---- when the scene is built

bool DressUpScene::init() {
  if (!loadAd::init()) return false;
  frame.prepareLayer([this](eng::Touch& t) { return onTouchBegan(t); },
                     [this](eng::Touch& t) { onTouchMoved(t); }, [this](eng::Touch& t) { onTouchEnded(t); });
  playbackGroundMusic("sounds/bg.mp3");
  frame.addSoundButton();
  root = frame.loadRoot(variant.sceneFile);
  characterTimeline = eng::Timeline::load(variant.characterTimeline);
  buttonsTimeline = eng::Timeline::load(variant.buttonsTimeline);
  lookUpNodes();
  frame.build(root, character);
  makeIcons();
  // A flight still under way on leaving would dress the character and voice it during the fade.
  frame.onLeave = [this] {
    for (eng::Sprite* flyer : flying) flyer->stopAllActions();
  };
  return true;
}

void DressUpScene::lookUpNodes() {
  character = root->need("girl1ForDress");
  girlBtns = root->need("girlBtns");
  // The names "btn0" and "btn1" are used twice: here under girlBtns for the categories, and below
  // from the root for the nodes that pulse after a choice.
  for (int i = 0; i < kCategories; ++i) categoryButtons[i] = girlBtns->need("btn" + std::to_string(i));
  for (int i = 0; i < 2; ++i) pulseNodes[i] = root->need("btn" + std::to_string(i));
  itemsGrid = root->need("itemsGrid");
  up = root->need("up");
  down = root->need("down");
  for (int c = 0; c < kCategories; ++c) {
    eng::Node* node = root->need(kCategoryTable[c].flyingNode);
    flying[c] = dynamic_cast<eng::Sprite*>(node);
    if (flying[c]) continue;
    if (!node->isStandIn()) eng::log("dress-up: \"%s\" is not a sprite", kCategoryTable[c].flyingNode);
    // A placeholder joins the root under the same name, so flying[c] is never null and the code
    // that hides, moves or stops the flyers needs no check.
    flying[c] = eng::Sprite::createPlaceholder(eng::PlaceholderLook{});
    root->addChild(flying[c], 0, kCategoryTable[c].flyingNode);
  }
  // The order of the parts matters: arrive() makes only the first one of a category visible. Dress
  // and cap folders are used as the variant gives them, while the shared trouser folders get its
  // prefix.
  for (const DressedPart& part : variant.dress)
    dressed[kDresses].push_back({displayNode(character, part.path), part.folder});
  for (const auto& [path, folder] : kTrouserParts)
    dressed[kTrousers].push_back({displayNode(character, path), variant.prefix + std::string(folder)});
  dressed[kCaps].push_back({displayNode(character, variant.cap.path), variant.cap.folder});
}

void DressUpScene::makeIcons() {
  for (int c = 0; c < kCategories; ++c) {
    // Items count from 1, as in the file names, and the array from 0. Item 5 goes to icons[c][4]
    // and slot 4 % 3 = 1, the middle one; both pages share the three places, so the icons start
    // hidden.
    for (int n = 1; n <= kItems; ++n) {
      eng::Sprite* icon =
          eng::Sprite::create(numbered(variant.prefix + std::string(kCategoryTable[c].iconFolder), n));
      icon->setName(kCategoryTable[c].iconName + std::to_string(n));
      icon->setPosition(kSlotPlaces[(n - 1) % kSlots]);
      icon->setVisible(false);
      // The scene holds a reference of its own from here on, because the icon gets a parent only
      // later, in onEnterStage().
      icon->retain();
      kept_.push_back(icon);
      icons[c][n - 1] = icon;
    }
  }
}

// ---- when the scene enters the stage

void DressUpScene::onEnterStage() {
  loadAd::onEnterStage();
  playbackGroundMusic("bg.mp3");
  frame.addRoot(kRootZ);
  buttonsTimeline->runOn(girlBtns);
  // The grid stays out of sight until a category button calls gridFun().
  for (eng::Node* node : {itemsGrid, up, down}) node->setVisible(false);
  characterTimeline->runOn(character);
  frame.addPhotoBorder();
  playEffect("dress-up/speaking/start.mp3", false);
  startTalkLines();
  for (auto& row : icons)
    for (eng::Sprite* icon : row) addChild(icon, kIconZ);
  frame.addButtonSprites();
  for (int c : {kCaps, kDresses, kTrousers}) flying[c]->setVisible(false);
  frame.runIntroTimelines();
  frame.setPopupTitle();
  loadInterAd(this, nullptr);
  frame.addParticles();
  frame.addExitLayer();
}

// Every 13 s a talk line: the number is drawn at 1 s, the line said at 3 s.
void DressUpScene::startTalkLines() {
  // The last step does nothing itself; it stretches the round to 13 s, so the next draw does not
  // follow straight after the spoken line.
  runAction(eng::repeatForever(eng::at({
      {kTalkDrawAt, [this] { talkNumber = eng::randomInt(0, kTalkLines - 1); }},
      {kTalkSayAt,
       [this] {
         std::string line = "dress-up/speaking/" + std::to_string(talkNumber) + ".mp3";
         playEffect(line.c_str(), false);
       }},
      {kTalkPeriod, nullptr},
  })));
}

// ---- when the enter transition finishes

void DressUpScene::onEntered() {
  loadAd::onEntered();
  // Cuts off what is left of the start line from onEnterStage() before the intro's steps begin.
  stopAllEffect();
  walkIn();
  std::vector<eng::TimedStep> steps = frame.introSteps(nullptr);
  steps.push_back({kWalkingAt, [this] { characterTimeline->play("walking", true); }});
  steps.push_back({kWalkEndAt, [this] { characterTimeline->play("walkEnd", false); }});
  steps.push_back({kButtonsComeAt, [this] {
                     characterTimeline->play("ani1", true);
                     buttonsTimeline->play("animation1", false);
                   }});
  steps.push_back({kButtonsIdleAt, [this] { buttonsTimeline->play("animation2", true); }});
  runAction(eng::at(std::move(steps)));
  startExpressions();
  // Runs apart from the step list above, so the category flags do not wait for the buttons' idle
  // animation.
  runAction(eng::call([this] {
    for (bool& enabled : categoryEnabled) enabled = true;
  }));
}

void DressUpScene::walkIn() {
  character->runAction(
      eng::seq(eng::delay(kWalkDelaySeconds), eng::moveTo(kWalkSeconds, variant.walkTarget)));
}

void DressUpScene::startExpressions() {
  std::vector<eng::TimedStep> steps;
  double at = 0;
  for (const Expression& e : kExpressions) {
    const char* sound = e.sound;
    // Each wait is added before its sound is placed, which turns the waits into times from the
    // start of the round: 5, 8, 11, 14 and so on up to 31 s. The round ends with the last sound,
    // and the first one returns 5 s later.
    at += e.waitSeconds;
    steps.push_back({at, [this, sound] { playEffect(sound, false); }});
  }
  runAction(eng::repeatForever(eng::at(std::move(steps))));
}

// ---- the grid

void DressUpScene::hideIcons() {
  for (auto& row : icons)
    for (eng::Sprite* icon : row) icon->setVisible(false);
}

void DressUpScene::gridFun() {
  for (eng::Node* node : {itemsGrid, up, down}) node->setVisible(true);
  // Clears the icons of the category or page shown before, which lie in the same three places.
  hideIcons();
  // The second page reaches index 1 * 3 + 2 = 5, so every category needs at least six icons.
  for (int slot = 0; slot < kSlots; ++slot) icons[gridCategory][gridPage * kSlots + slot]->setVisible(true);
}

// One pulse at a time: each choice replaces the pulse of the one before.
void DressUpScene::gridFunOut() {
  using namespace eng;
  for (eng::Node* node : {itemsGrid, up, down}) node->setVisible(false);
  for (eng::Node* node : pulseNodes) {
    // The tag lets the old pulse be stopped without touching other actions on the node. A pulse
    // that was not stopped would repeat forever beside the new one; one round takes 0.5 + 0.5 + 3
    // = 4 s.
    node->stopActionByTag(kPulseTag);
    ActionPtr pulse = repeatForever(
        seq(easeBackOut(seq(scaleTo(kPulseSeconds, kPulseScale), scaleTo(kPulseSeconds, kRestScale))),
            delay(kPulseRestSeconds)));
    pulse->setTag(kPulseTag);
    node->runAction(std::move(pulse));
  }
  hideIcons();
}

// ---- touches

bool DressUpScene::onTouchBegan(eng::Touch& touch) {
  if (!isSceneTouchEnable()) return false;
  Vec2 world = touch.location();
  Vec2 p = convertToNodeSpace(world);
  frame.eyeFollow(EyeTouch::Began, p);
  // Home and next come first and end the handling, so a touch that leaves the scene cannot also
  // open the grid or choose an item.
  if (frame.tryHome(p) || tryNext(p)) return true;
  frame.tryCardCross(world);
  frame.tryCardSave(world);
  frame.tryCamera(p);
  // Comes before the arrows and icons, so a touch that opens the grid is tested against them when
  // they are already visible.
  tryCategoryButtons(p);
  if (tryArrows(p)) return true;  // an arrow gives no touch burst
  tryIcons(p);
  frame.burstAt(p);
  return true;
}

void DressUpScene::onTouchMoved(eng::Touch& touch) {
  Vec2 p = convertToNodeSpace(touch.location());
  frame.eyeFollow(EyeTouch::Moved, p);
  frame.burstMove(p);
}

void DressUpScene::onTouchEnded(eng::Touch&) {
  frame.burstStop();
  frame.eyesBack();
}

bool DressUpScene::tryNext(Vec2 p) {
  if (!frame.hits(frame.next, p)) return false;
  // Stored before goNext(), while this scene is still the one running.
  eng::store().setBool(keys::enableCakeMaking, variant.enableCakeMaking);
  frame.goNext();
  return true;
}

bool DressUpScene::tryCategoryButtons(Vec2 p) {
  bool hit = false;
  for (int i = 0; i < kCategories; ++i) {
    // No category opens while an item is flying. With the grid hidden as well, this is what keeps
    // a second flight from starting before arrive().
    if (dressingBusy || !categoryEnabled[i] || !frame.hits(categoryButtons[i], p)) continue;
    // Holds the buttons still while the grid is open and during the flight; arrive() starts
    // "animation2" again.
    buttonsTimeline->gotoFrameAndPause(kFrozenPose);
    gridCategory = i;
    playEffect(kSelection, false);
    // gridPage is left as it was, so changing category on the second page shows the second page of
    // the new one.
    gridFun();
    hit = true;
  }
  return hit;
}

bool DressUpScene::tryArrows(Vec2 p) {
  // The arrows count only while visible; otherwise a touch on their empty place would open the
  // grid through gridFun().
  if (frame.hits(up, p, eng::HitVisibility::Required)) {
    gridPage = (gridPage + 1) % 2;
  } else if (frame.hits(down, p, eng::HitVisibility::Required)) {
    // With two pages both arrows come to the same thing: 0 becomes 1 and 1 becomes 0, so paging
    // wraps round in either direction.
    gridPage = gridPage == 0 ? 1 : gridPage - 1;
  } else {
    return false;
  }
  playEffect(kSelection, false);
  gridFun();
  return true;
}

void DressUpScene::tryIcons(Vec2 p) {
  for (int page = 0; page < 2; ++page) {
    for (int slot = 0; slot < kSlots; ++slot) {
      // Undoes the placing in makeIcons(): page 1, slot 2 gives 3 * 1 + 2 + 1 = item 6.
      int item = kSlots * page + slot + 1;
      for (int category : kIconTestOrder) {
        eng::Sprite* icon = icons[category][item - 1];
        // All icons are tested, but hidden ones never count. choose() hides the whole grid, so the
        // remaining tests fail and one touch picks at most one item.
        if (frame.hits(icon, p, eng::HitVisibility::Required)) choose(category, item);
      }
    }
  }
}

// ---- dressing

void DressUpScene::choose(int category, int item) {
  playEffect(kChoice, false);
  gridFunOut();
  dressingBusy = true;
  eng::Sprite* flyer = flying[category];
  flyer->setTexture(numbered(variant.prefix + std::string(kCategoryTable[category].flyingFolder), item));
  flyer->setVisible(true);
  frame.camera->stopAllActions();
  // Stopping an action can leave the button at any size, so the scale is set back to 1 before the
  // camera is enabled.
  frame.camera->setScale(1, 1);
  frame.enableCamera();
  buttonsTimeline->gotoFrameAndPause(kFrozenPose);
  // The character changes only when the flight is over. If the flyer's actions are stopped on the
  // way, as frame.onLeave does, arrive() is not called.
  flyer->runAction(eng::seq(eng::moveTo(kFlightSeconds, kCategoryTable[category].target),
                            eng::call([this, category, item] { arrive(category, item); })));
}

void DressUpScene::arrive(int category, int item) {
  dressingBusy = false;
  frame.explosion->setPosition(kExplosionAt);
  frame.explosion->resetSystem();
  for (const char* voice : variant.voices[category]) playEffect(voice, false);
  for (size_t i = 0; i < dressed[category].size(); ++i) {
    const Dressing& part = dressed[category][i];
    // A part whose display node was not found is left out, and the rest of the outfit still
    // changes.
    if (!part.sprite) continue;
    part.sprite->setTexture(numbered(part.folder, item));
    if (i == 0) part.sprite->setVisible(true);  // the other parts keep the scene file's visibility
  }
  buttonsTimeline->play("animation2", true);
  flying[category]->setVisible(false);
  // Back to the middle slot of the grid, where this category's next flight begins.
  flying[category]->setPosition(kFlyingRest);
}

void DressUpScene::onScreenShot(bool succeeded, const std::string& path) {
  frame.onScreenShot(succeeded, path);
}
