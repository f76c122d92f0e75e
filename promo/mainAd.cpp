// The overlay proper: build, promotion panel, new-apps strip and the privacy modal.
#include "promo/mainAd.h"

#include <cmath>
#include <cstring>

#include "base/keys.h"
#include "bridge/Messages.h"
#include "bridge/NDKHelper.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/hit.h"
#include "engine/core/log.h"
#include "engine/formats/scenefile.h"
#include "engine/services/store.h"
#include "engine/services/url.h"

using eng::hitsNode;

namespace {
constexpr const char* kOverlayFile = "mainAd.csb";
constexpr eng::Vec2 kOverlayAt{480, 320};
constexpr float kOverlayGlobalZ = 20;
constexpr float kPolicyTextShift = 6;   // design units to the right
constexpr float kWindowSeconds = 0.5f;  // every window animation of the overlay
constexpr float kPanelHoldSeconds = 4.0f;
constexpr float kNewAppsSeconds = 0.7f;
constexpr int kNewAppsCellTexels = 150;
constexpr uint8_t kPanelShownOpacity = 251;  // at least this opaque counts as shown
constexpr const char* kPanelAnimation = "adOutGoing";
constexpr const char* kModalIn = "policyInComing";
constexpr float kSamePlace = 0.01f;  // design units
// Cells of the 2 x 2 new-apps sheet (column, row) for frames 0 to 3.
constexpr int kSheetCells[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
}  // namespace

mainAd* mainAd::createmainAd(eng::Menu* menu, eng::Node* layer) { return create(menu, layer); }

mainAd* mainAd::create(eng::Menu* menu, eng::Node* layer) { return createHostedLayer<mainAd>(menu, layer); }

mainAd::~mainAd() {
  alive.reset();
  removeListeners();
}

bool mainAd::init() {
  if (!loadAd::init()) return false;
  newAppsCell = kNewAppsCellTexels;
  eng::Store& store = eng::store();
  onMain = store.getBool(keys::isOnMain, false);
  exitImageReady = store.getBool(keys::downloadExitImageComplete, false);
  adImageReady = store.getBool(keys::downloadAdImageComplete, false);
  thumbImageReady = store.getBool(keys::downloadThumbImageComplete, false);

  eng::TouchListener listener;
  listener.swallow = true;
  listener.onBegan = [this](eng::Touch& touch) { return onTouchBegan(touch); };
  touchListener = eng::director().dispatcher().addTouchListener(listener, this);

  store.setBool(keys::isAdShowing, false);
  panelKeyArmed = true;
  privacyHiddenRule[1] = true;
  exitShown = policyShown = privacyHiddenRule[0] = false;

  overlayRoot = addPausedSceneFile(kOverlayFile, kOverlayAt, kOverlayGlobalZ, &overlayTimeline);

  findOverlayNodes();

  holdOrHidePromoPanel();

  if (store.getString(keys::rulesMetaResponce, keys::noData) != keys::noData) {
    std::weak_ptr<bool> token = alive;
    promo::request(promo::addresses().promotion, [this, token](const promo::Reply& reply) {
      if (!token.expired()) onPromotionReply(reply);
    });
  }

  touchBlocked = true;
  panelClosedByKey = false;
  exitPromoChoice = 0;
  store.getString(keys::rulesExitMetaResponce, keys::noData);
  if (exitImageReady) {
    requestExitPromotion();
  } else {
    loadDefault2();
  }
  return true;
}

// The nodes of the overlay file the overlay works with.
void mainAd::findOverlayNodes() {
  promoPanel = overlayRoot->need("ad");
  promoClose = overlayRoot->needPath({"ad", "cross"});
  newAppsStrip = overlayRoot->need("newImg");
  newAppsImage = dynamic_cast<eng::Sprite*>(overlayRoot->needPath({"newImg", "newAppImages"}));
  if (!newAppsImage)
    eng::log("%s: \"newImg/newAppImages\" is not a sprite: the new-apps strip stays still", kOverlayFile);
  privacyButton = overlayRoot->need("privacyBtn");
  policyModal = overlayRoot->need("modal");
  modalClosedAt = policyModal->position();  // frame 0 is the closed pose
  policyClose = overlayRoot->needPath({"modal", "cross"});
  policyText = overlayRoot->needPath({"modal", "link"});
  policyOk = overlayRoot->needPath({"modal", "btnOk"});
  policyText->setPosition(policyText->position() + eng::Vec2(kPolicyTextShift, 0));
}

// With both promotion images at hand the panel shows and holds touches for a while; otherwise it hides.
void mainAd::holdOrHidePromoPanel() {
  if (adImageReady && thumbImageReady) {
    touchBlocked = panelHold = true;
    disableSceneTouch();
    runAction(eng::seq(eng::delay(kPanelHoldSeconds), eng::call([this] {
                         touchBlocked = panelHold = false;
                         enableSceneTouch();
                       })));
  } else {
    for (eng::Node* node : {promoPanel, newAppsStrip}) {
      node->setVisible(false);
      node->setOpacity(0);
    }
  }
}

void mainAd::onExitStage() {
  removeListeners();
  loadAd::onExitStage();
}

// A scene file of the overlay, centred at `at`, drawn at `globalZ`, its timeline run and held at frame 0.
eng::Node* mainAd::addPausedSceneFile(const char* file, eng::Vec2 at, float globalZ,
                                      std::unique_ptr<eng::Timeline>* timeline) {
  eng::Node* root = eng::loadSceneFile(file);
  root->setPosition(at);
  root->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  root->setGlobalZOrder(globalZ);
  addChild(root, 0);
  *timeline = eng::Timeline::load(file);
  (*timeline)->runOn(root);
  (*timeline)->gotoFrameAndPause(0);
  return root;
}

void mainAd::removeListeners() {
  leaving = true;
  eng::EventDispatcher& dispatcher = eng::director().dispatcher();
  for (eng::ListenerId* id : {&touchListener, &keyListener}) {
    if (*id) dispatcher.removeListener(*id);
    *id = 0;
  }
}

// ---- touches

// Outside the exit dialog and the 4 s hold the overlay claims no touch: what it does not act on goes on to
// the main menu, which itself ignores taps while a window of the overlay is open (scene touch lock,
// "isAdShowing"). The dialog and the hold keep every touch from the menu, since the 0.5 s unlocks of other
// windows closed in the same moment may have lifted the lock already.
bool mainAd::onTouchBegan(eng::Touch& touch) {
  bool holdsMenu = exitShown || panelHold;
  if (touchBlocked) return holdsMenu;
  eng::log("inside promotion classs touch");
  eng::Vec2 p = touch.location();
  if (!isSceneTouchEnable()) {
    touchExitDialog(p);
  } else {
    touchOverlay(p);
  }
  return holdsMenu;
}

bool mainAd::touchOverlay(eng::Vec2 p) {
  bool panelShown = promoPanel->opacity() >= kPanelShownOpacity;
  if (panelShown && hitsNode(promoClose, p)) {
    closePanel(false);
  } else if (panelShown && hitsNode(promoPanel, p)) {
    closePanel(true);
  } else if (exitShown) {
    return touchExitDialog(p);
  } else if (hitsNode(newAppsStrip, p) && newAppsStrip->isVisible() && !policyShown) {
    disableSceneTouch();
    openStoreLink(newAppId, "new app");
    afterHalfSecond([this] {
      enableSceneTouch();
      enableHostMenu(true);
    });
  } else if (hitsNode(privacyButton, p) && privacyButton->isVisible()) {
    disableSceneTouch();
    privacyButton->setVisible(false);
    policyText->setVisible(true);
    playOverlay(kModalIn);
    eng::store().setBool(keys::isAdShowing, true);
    policyShown = true;
    afterHalfSecond([this] {
      enableSceneTouch();
      enableHostMenu(true);
    });
  } else if ((hitsNode(policyClose, p) || hitsNode(policyOk, p)) && privacyButtonHidden()) {
    closeModal();
  } else {
    return false;
  }
  return true;
}

// ---- windows

void mainAd::closePanel(bool openPromotedApp) {
  disableSceneTouch();
  playOverlay("adOutGoing");
  afterHalfSecond([this, openPromotedApp] {
    enableSceneTouch();
    exitShown = false;
    if (openPromotedApp) openStoreLink(promotedAppId, "promoted app");
    eng::store().setBool(keys::isAdShowing, false);
    enableHostMenu(true);
  });
}

void mainAd::closeModal() {
  disableSceneTouch();
  applyPrivacyRule();
  policyShown = false;
  policyText->setVisible(false);
  playOverlay("policyOutGoing");
  afterHalfSecond([this] {
    enableSceneTouch();
    eng::store().setBool(keys::isAdShowing, false);
    enableHostMenu(true);
  });
}

// One timeline moves both windows. Entering an animation writes every track's value at its start frame, so
// the window the animation is not about keeps the state it had (a closed panel stays closed, an open modal
// stays open). The modal's way out is also played when it is already closed (every opening of the exit
// dialog plays it); it then goes straight to its closed pose instead of flashing up and sliding away.
void mainAd::playOverlay(const char* animation) {
  bool panel = std::strcmp(animation, kPanelAnimation) == 0;
  bool modalIn = std::strcmp(animation, kModalIn) == 0;
  eng::Vec2 modalAt = policyModal->position();
  bool modalAtRest = std::abs(modalAt.x - modalClosedAt.x) < kSamePlace &&
                     std::abs(modalAt.y - modalClosedAt.y) < kSamePlace;
  eng::Node* other = panel ? policyModal : promoPanel;
  eng::Vec2 position = other->position();
  uint8_t opacity = other->opacity();
  bool visible = other->isVisible();
  overlayTimeline->play(animation, false);
  int start = 0, end = 0;
  if (!panel && !modalIn && modalAtRest && overlayTimeline->animationFrames(animation, &start, &end))
    overlayTimeline->gotoFrameAndPause(end);
  other->setPosition(position);
  other->setOpacity(opacity);
  other->setVisible(visible);
}

void mainAd::afterHalfSecond(std::function<void()> fn) {
  runAction(eng::seq(eng::delay(kWindowSeconds), eng::call(std::move(fn))));
}

bool mainAd::privacyButtonHidden() const { return !privacyButton->isVisible(); }

// Hidden when the first flag is clear and the second set (as they are from the build on).
void mainAd::applyPrivacyRule() {
  privacyButton->setVisible(!(!privacyHiddenRule[0] && privacyHiddenRule[1]));
}

void mainAd::enableHostMenu(bool enabled) {
  if (hostMenu) hostMenu->setEnabled(enabled);
}

void mainAd::openStoreLink(const std::string& id, const char* what) {
  if (id.empty()) {
    eng::log("no store id for the %s yet: nothing opened", what);
    return;
  }
  eng::openURL(promo::storeLink(id));
}

// ---- promotion service

void mainAd::onPromotionReply(const promo::Reply& reply) {
  if (!reply.promotedApp.empty()) promotedAppId = reply.promotedApp;
  if (!reply.newApp.empty()) newAppId = reply.newApp;
  eng::Store& store = eng::store();
  if (reply.hasUseCase) store.setInt(keys::useCase, reply.useCase);
  if (reply.hasLoad) store.setInt(keys::load, reply.load);
  if (reply.hasShow) store.setInt(keys::show, reply.show);
  if (!newAppId.empty() && newAppsStrip->isVisible()) animateNewApps();
}

void mainAd::animateNewApps() {
  if (!newAppsImage || newAppsRunning) return;
  newAppsRunning = true;
  auto advance = [this] {
    newAppsFrame = (newAppsFrame + 1) % 4;
    const int* cell = kSheetCells[newAppsFrame];
    float size = static_cast<float>(newAppsCell);
    newAppsImage->setTextureRect(eng::Rect(cell[0] * size, cell[1] * size, size, size));
  };
  newAppsImage->runAction(eng::repeatForever(eng::seq(eng::call(advance), eng::delay(kNewAppsSeconds))));
}
