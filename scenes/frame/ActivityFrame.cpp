/*
 * Runs what the activity scenes have in common: the character intro with its popup, the touch
 * burst, the following eyes, the home and next buttons, and the camera with its photo card. The
 * host layer first has the nodes made and retained, then added when it enters the stage, and
 * afterwards passes its touches to the burst, eye and try methods. The configuration decides which
 * parts exist, so optional nodes can stay null. A photo goes from tryCamera through startCapture
 * to onScreenShot, which brings back what tryCamera hid. Home and next both go through leave
 * before they change scene.
 */
#include "scenes/frame/ActivityFrame.h"

#include "base/exitMenu.h"
#include "base/keys.h"
#include "bridge/Messages.h"
#include "bridge/NDKHelper.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/core/log.h"
#include "engine/draw/texture.h"
#include "engine/formats/scenefile.h"
#include "engine/services/files.h"
#include "engine/services/store.h"

namespace {
using eng::Vec2;

// This table, the node names below and keys::characterKeys share one index. Entries 0 and 1 are
// the boys and 2 and 3 the girls, which showChosenCharacters relies on when it picks a voice.
constexpr const char* kCharacterTimelines[4] = {"boy1.csb", "boy2ForDress.csb", "girl1.csb", "girl2.csb"};
constexpr const char* kCharacterNodes[4] = {"b1", "b2", "g1", "g2"};
constexpr const char* kPopupTimeline = "popUp.csb";
constexpr const char* kPhotoFile = "GalleryImageName.png";
constexpr const char* kSelectionSound = "sounds/selection.mp3";
constexpr const char* kCameraSound = "sounds/camera.mp3";

constexpr Vec2 kCentre{480, 320};       // particles, photo border, shown photo card
constexpr Vec2 kCardParked{480, -400};  // below the screen
constexpr float kCardScale = 0.4f;
constexpr float kCardMoveSeconds = 0.5f;
constexpr float kSaveWaitSeconds = 0.2f;
constexpr Vec2 kCrossOnCard{130, 70};  // in the card's own coordinates
constexpr Vec2 kSaveOnCard{830, 70};
// The buttons are children of the card, so the scales multiply: 3 on a card scaled to 0.4 gives
// 1.2 times the image size. Their offsets shrink too, the cross's 130 becoming 52.
constexpr float kCardButtonScale = 3;
constexpr int kBurstZ = 6, kPhotoZ = 5, kHandZ = 7, kButtonZ = 1, kCardButtonZ = 5;
constexpr float kExitLayerGlobalZ = 10;
constexpr float kHandBobSeconds = 0.5f;

// The dress-up scenes' own button sprites: image, node name, place.
struct ButtonSprite {
  const char* image;
  const char* name;
  Vec2 at;
};
// The order home, camera, next is repeated in the arrays of build and addButtonSprites, which
// match these entries by position. Change all three together.
constexpr ButtonSprite kButtonSprites[] = {
    {"home.png", "home", {45, 40}},
    {"camera.png", "camera", {135, 40}},
    {"next_btn.png", "next", {180, 40}},
};

eng::Sprite* namedSprite(const char* image, const char* name) {
  eng::Sprite* sprite = eng::Sprite::create(image);
  sprite->setName(name);
  return sprite;
}

void setVisibleIf(eng::Node* node, bool visible) {
  if (node) node->setVisible(visible);
}
}  // namespace

// The stored flag is inverted: true means not chosen. A key that was never written reads as false,
// so that character counts as chosen. The index must be 0 to 3, as it isn't checked.
bool isCharacterChosen(int index) { return !eng::store().getBool(keys::characterKeys[index], false); }

ActivityFrame::ActivityFrame(loadAd* host, const FrameConfig& values) : layer(host), config(values) {}

ActivityFrame::~ActivityFrame() {
  for (eng::Ref* ref : kept_) ref->release();
}

// Nodes are made when the scene is built but join the layer only when it enters the stage; the
// extra reference keeps them alive in between. The destructor gives back one reference for each
// call.
void ActivityFrame::keep(eng::Ref* ref) {
  ref->retain();
  kept_.push_back(ref);
}

// Scene files may nest their buttons in a group; a node that is nowhere is logged once and stood in for.
eng::Node* ActivityFrame::lookUp(const char* name) {
  // A direct child wins over a nested node of the same name.
  if (eng::Node* direct = root->getChildByName(name)) return direct;
  if (eng::Node* deeper = root->findDescendant(name)) return deeper;
  return root->need(name);
}

// ---- when the scene is built

void ActivityFrame::prepareLayer(std::function<bool(eng::Touch&)> began,
                                 std::function<void(eng::Touch&)> moved,
                                 std::function<void(eng::Touch&)> ended) {
  eng::TextureCache::instance().removeAllTextures();
  swallowTouches(layer, std::move(began), std::move(moved), std::move(ended));
  layer->setSceneScale(layer);
}

// Sets root as well as returning it, so build can be given the same node without taking a second
// reference.
eng::Node* ActivityFrame::loadRoot(const std::string& file) {
  root = eng::loadSceneFile(file);
  keep(root);
  return root;
}

void ActivityFrame::build(eng::Node* sceneRoot, eng::Node* skeleton) {
  // A root from loadRoot is already kept. A host that loaded its scene file itself passes a
  // different node, which is adopted and retained here.
  if (sceneRoot != root) {
    root = sceneRoot;
    keep(root);
  }
  for (int i = 0; i < 4; ++i) {
    characters[i] = root->need(kCharacterNodes[i]);
    characterTimelines[i] = eng::Timeline::load(kCharacterTimelines[i]);
  }
  popup = root->need(config.intro.popupNode);
  eng::Node* text = popup->need("popBg")->need("text");
  popupText = dynamic_cast<eng::Sprite*>(text);
  if (!popupText) eng::log("activity frame: popup node \"text\" is not a sprite");
  popupTimeline = eng::Timeline::load(kPopupTimeline);
  // Without a skeleton eyeBalls stays null, and eyeFollow and eyesBack then do nothing. The
  // resting position must be read now, before a touch moves the eyes, since eyesBack returns to
  // it.
  if (skeleton) {
    eyeBalls = skeleton->needPath({"centreBone", "centerBone", "faceBone", "eyeBallsBone", "eyeBalls"});
    eyeOrigin = eyeBalls->position();
  }
  if (ownButtons()) {
    eng::Node** slots[] = {&home, &camera, &next};
    for (size_t i = 0; i < 3; ++i) {
      *slots[i] = namedSprite(kButtonSprites[i].image, kButtonSprites[i].name);
      keep(*slots[i]);
    }
  } else {
    home = lookUp("home");
    if (config.exits.next) next = lookUp("next");
    if (config.photo) camera = lookUp("camera");
  }
  if (config.photo && config.photo->hideOnCapture) hiddenOnCapture_ = root->need(config.photo->hideOnCapture);

  touchBurst = eng::ParticleSystem::create("particles/tinyExp.plist");
  touchBurst->setName("touchBurst");
  explosion = eng::ParticleSystem::create("particles/explosion.plist");
  explosion->setName("explosion");
  keep(touchBurst);
  keep(explosion);
  if (config.layout.hintHand) {
    hand = namedSprite("hand-XS.png", "hintHand");
    keep(hand);
  }
  photoBorder = namedSprite("frame.png", "photoBorder");
  photoCard = namedSprite("frame.png", "photoCard");
  cardCross = namedSprite("misc/cross.png", "cross");
  cardSave = namedSprite("misc/save.png", "save");
  keep(photoBorder);
  keep(photoCard);
  // Cross and save are attached to the card, so they move with it and need no place of their own
  // on the layer.
  const std::pair<eng::Sprite*, Vec2> cardButtons[] = {{cardCross, kCrossOnCard}, {cardSave, kSaveOnCard}};
  for (const auto& [button, at] : cardButtons) {
    button->setPosition(at);
    button->setScale(kCardButtonScale);
    photoCard->addChild(button, kCardButtonZ);
  }
}

// ---- when the scene enters the stage

void ActivityFrame::addRoot(int z) {
  // The root may already be attached when this runs; the check keeps it from being added to a
  // second parent.
  if (!root->parent()) layer->addChild(root, z);
}

void ActivityFrame::addSoundButton() {
  layer->addSoundButton(config.layout.soundButtonAt, layer);
  // The dress-up scenes add their button when they are built and never show it again on entering.
  if (!ownButtons()) layer->showSoundBtn();
}

void ActivityFrame::addParticles() {
  const std::pair<eng::ParticleSystem*, int> systems[] = {{touchBurst, kBurstZ},
                                                          {explosion, config.layout.explosionZ}};
  for (const auto& [system, z] : systems) {
    system->setPosition(kCentre);
    layer->addChild(system, z);
    // Both systems are stopped as soon as they are added, so nothing is emitted on entering. The
    // touch burst starts again in burstAt.
    system->stopSystem();
  }
}

void ActivityFrame::addPhotoBorder() {
  photoBorder->setPosition(kCentre);
  photoBorder->setVisible(false);
  layer->addChild(photoBorder, kPhotoZ);
  // The card is not hidden but parked below the screen, so showing it only takes a change of
  // position in onScreenShot.
  photoCard->setPosition(kCardParked);
  photoCard->setScale(kCardScale);
  layer->addChild(photoCard, kPhotoZ);
}

void ActivityFrame::addButtonSprites() {
  if (!ownButtons()) return;
  eng::Node* buttons[] = {home, camera, next};
  for (size_t i = 0; i < 3; ++i) {
    buttons[i]->setPosition(kButtonSprites[i].at);
    buttons[i]->setVisible(true);
    layer->addChild(buttons[i], kButtonZ);
  }
}

// Binds each timeline to its node before introSteps plays it. The characters are hidden until
// showChosenCharacters reveals the chosen ones.
void ActivityFrame::runIntroTimelines() {
  for (int i = 0; i < 4; ++i) characterTimelines[i]->runOn(characters[i]);
  popupTimeline->runOn(popup);
  for (eng::Node* character : characters) character->setVisible(false);
}

void ActivityFrame::setPopupTitle() {
  // Without a configured title the popup keeps the picture from its scene file. popupText is null
  // when the node was not a sprite.
  if (config.intro.popupTitle && popupText) popupText->setTexture(config.intro.popupTitle);
}

void ActivityFrame::addHintHand() {
  if (!hand) return;
  layer->addChild(hand, kHandZ);
  layer->shakeNodeEase(hand, 0, -5, kHandBobSeconds);
  hand->setVisible(false);
}

void ActivityFrame::addExitLayer() {
  exitMenu* exit = exitMenu::createExitMenu(nullptr, layer);
  if (!exit) return;
  exit->setGlobalZOrder(kExitLayerGlobalZ);
  layer->addChild(exit, config.layout.exitLayerZ);
}

// ---- when the enter transition finishes

std::vector<eng::TimedStep> ActivityFrame::introSteps(std::function<void()> continuation) {
  // The steps are only returned; the caller has to run them. Both use this, so the frame must
  // still exist when they fire. The second hides all four characters before the continuation,
  // which may be empty, takes over.
  return {
      {0,
       [this] {
         for (auto& timeline : characterTimelines) timeline->play("ani2", true);
         popupTimeline->play("popUpAni", false);
         showChosenCharacters();
       }},
      {kIntroSeconds,
       [this, continuation = std::move(continuation)] {
         for (eng::Node* character : characters) character->setVisible(false);
         if (continuation) continuation();
       }},
  };
}

void ActivityFrame::showChosenCharacters() {
  for (int i = 0; i < 4; ++i) {
    if (!isCharacterChosen(i)) continue;
    characters[i]->setVisible(true);
    layer->playEffect(i < 2 ? config.intro.boyVoice : config.intro.girlVoice, false);
  }
}

// ---- touches

void ActivityFrame::burstAt(Vec2 p) {
  // No burst appears while the scene's touches are switched off.
  if (!layer->isSceneTouchEnable()) return;
  touchBurst->setPosition(p);
  touchBurst->resetSystem();
}

void ActivityFrame::burstMove(Vec2 p) { touchBurst->setPosition(p); }

void ActivityFrame::burstStop() { touchBurst->stopSystem(); }

void ActivityFrame::eyeFollow(EyeTouch touch, Vec2 p) {
  if (!config.eyes || !eyeBalls) return;
  // The first touch and later movement have separate factors. The offset is worked out from
  // eyeOrigin, not from where the eyes are now.
  float factor = touch == EyeTouch::Began ? config.eyes->began : config.eyes->moved;
  layer->iMover(factor, eyeBalls, eyeOrigin, layer->convertToWorldSpace(p));
}

void ActivityFrame::eyesBack() {
  if (eyeBalls) eyeBalls->setPosition(eyeOrigin);
}

// Takes a point in layer coordinates and converts it to world coordinates for the test. The card
// methods, tryCardCross and tryCardSave, expect a world point instead.
bool ActivityFrame::hits(const eng::Node* node, Vec2 p, eng::HitVisibility visibility) const {
  return eng::hitsNode(node, layer->convertToWorldSpace(p), visibility);
}

Vec2 ActivityFrame::toRoot(Vec2 p) const { return root->convertToNodeSpace(layer->convertToWorldSpace(p)); }

bool ActivityFrame::tryHome(Vec2 p) {
  if (!hits(home, p)) return false;
  goHome();
  return true;
}

bool ActivityFrame::tryNext(Vec2 p) {
  // The setting is tested before the node, because next stays null in a scene that has no next
  // scene.
  if (!config.exits.next || !hits(next, p)) return false;
  goNext();
  return true;
}

// What home and next do first: no sound, touch or step of this scene goes on into the fade.
void ActivityFrame::leave() {
  // Effects are stopped before the selection sound starts; the other way round the click itself
  // would be cut off.
  layer->stopAllEffect();
  layer->playEffect(kSelectionSound, false);
  layer->stopAllActions();
  if (onLeave) onLeave();
  // Clears the listeners of the whole dispatcher, not just this layer's, so onLeave has to run
  // first if it depends on them.
  eng::director().dispatcher().removeAllListeners();
  if (config.exits.leaveLocksTouch) layer->disableSceneTouch();
}

void ActivityFrame::goHome() {
  leave();
  if (config.exits.homeStoresPaymentRecived) eng::store().setBool(keys::paymentRecived, false);
  if (config.exits.home) layer->runScene(config.exits.home);
}

void ActivityFrame::goNext() {
  // Checked before leave, which stops the actions and removes the listeners and could not be taken
  // back if there were no scene to go to.
  if (!config.exits.next) return;
  leave();
  if (config.exits.nextInterstitial) layer->loadInterAd(layer, nullptr);
  // Both fade for 0.5 s; the dress-up scenes name theirs after the interstitial they have just asked for.
  if (ownButtons()) {
    layer->runWithInterScene(config.exits.next);
  } else {
    layer->runScene(config.exits.next);
  }
}

// ---- camera and photo card

void ActivityFrame::setButtonsVisible(bool visible) {
  // Home is present in each scene, but the other three depend on the configuration, hence the
  // null-tolerant helper.
  setVisibleIf(next, visible);
  setVisibleIf(home, visible);
  setVisibleIf(camera, visible);
  setVisibleIf(hiddenOnCapture_, visible);
}

bool ActivityFrame::tryCamera(Vec2 p) {
  if (!config.photo || !cameraEnabled || !hits(camera, p)) return false;
  // Cleared before the capture starts, so a second tap can't begin another one. onScreenShot does
  // not set it again; the camera stays off until enableCamera is called.
  cameraEnabled = false;
  camera->stopAllActions();
  setButtonsVisible(false);
  layer->hideSoundBtn();
  touchBurst->setVisible(false);
  photoBorder->setVisible(true);
  // The pulse from enableCamera may have been stopped at any size, so the scale is put back to 1
  // for when the button returns.
  camera->setScale(1, 1);
  layer->setScaleY(1);  // the photo shows the whole design area, not the banner squeeze
  layer->playEffect(kCameraSound, false);
  startCapture();
  return true;
}

// The capture answers a frame later; the layer is held until then so the answer never reaches a freed
// scene, and a scene that has left the stage by then is not touched.
void ActivityFrame::startCapture() {
  struct Hold {
    eng::Node* node;
    explicit Hold(eng::Node* n) : node(n) { node->retain(); }
    ~Hold() { node->release(); }
  };
  // The callback may be copied, so the hold is shared: the layer is retained once and released
  // once, when the last copy goes.
  auto hold = std::make_shared<Hold>(layer);
  eng::director().captureScreen(
      [this, hold](bool succeeded, const std::string& path) {
        if (hold->node->isRunning()) onScreenShot(succeeded, path);
      },
      kPhotoFile);
}

void ActivityFrame::enableCamera() {
  cameraEnabled = true;
  // The camera pointer is null in scenes without a photo setting, so only the flag changes there.
  if (camera) layer->scaleUpDown(camera, 0.3f, 1.1f, 1);
}

void ActivityFrame::onScreenShot(bool succeeded, const std::string& /*path*/) {
  // Everything down to the success check runs after a failed capture too, or the buttons would
  // stay hidden and the layer would keep the scale tryCamera gave it. Only a successful one brings
  // up the card.
  layer->enableSceneTouch();
  if (camera) camera->stopAllActions();
  setButtonsVisible(true);
  photoBorder->setVisible(false);
  layer->setSceneScale(layer);
  touchBurst->setVisible(true);
  layer->showSoundBtn();
  layer->setSceneScale(layer);
  if (!succeeded) return;
  // Every capture overwrites the same file: drop its cached picture, or a second photo would show the first.
  std::string photo = eng::files().writablePath() + kPhotoFile;
  eng::TextureCache::instance().removeTextureForKey(photo);
  photoCard->setTexture(photo);
  photoCard->setPosition(kCentre);
}

bool ActivityFrame::tryCardCross(Vec2 world) {
  // The cross's box is in the card's coordinates, so the touch is converted to them first. The hit
  // area therefore follows the card wherever it is, and its scale is accounted for.
  if (!cardCross->boundingBox().contains(photoCard->convertToNodeSpace(world))) return false;
  eng::TextureCache::instance().removeAllTextures();
  layer->playEffect(kSelectionSound, false);
  photoCard->runAction(eng::easeCubicIn(eng::moveTo(kCardMoveSeconds, kCardParked)));
  return true;
}

// Saving waits for the card to be out of the way: 0.5 s of sliding plus a 0.2 s pause, so the
// message goes out about 0.7 s after the tap.
bool ActivityFrame::tryCardSave(Vec2 world) {
  if (!cardSave->boundingBox().contains(photoCard->convertToNodeSpace(world))) return false;
  layer->playEffect(kSelectionSound, false);
  std::vector<eng::ActionPtr> steps;
  steps.push_back(eng::easeCubicIn(eng::moveTo(kCardMoveSeconds, kCardParked)));
  steps.push_back(eng::delay(kSaveWaitSeconds));
  // This optional step moves the card from z 5 to z 0 once it is parked, before the save message
  // is sent.
  if (config.photo && config.photo->cardZOrderStepOnSave)
    steps.push_back(eng::call([this] { photoCard->setLocalZOrder(0); }));
  steps.push_back(eng::call([] {
    SendMessageWithParams(msg::savePhoto, nullptr);
    eng::TextureCache::instance().removeAllTextures();
  }));
  photoCard->runAction(eng::seq(std::move(steps)));
  return true;
}
