// The exit dialog of the main menu and the back key (part of the promotion overlay).
#include "base/keys.h"
#include "bridge/Messages.h"
#include "bridge/NDKHelper.h"
#include "engine/core/director.h"
#include "engine/core/hit.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/services/store.h"
#include "promo/mainAd.h"

using eng::hitsNode;

namespace {
constexpr const char* kExitFile = "exitMenu.csb";
constexpr eng::Vec2 kExitAt{480, 320};
constexpr float kExitGlobalZ = 20;
constexpr int kKeyPriority = 3;
constexpr float kTitleLift = 80;  // design units the dialog's title moves up to make room for thumbnails
constexpr uint8_t kPanelShownOpacity = 251;

// Promotion images of the dialog (our own art): one large picture and a 2 x 2 sheet of 200-texel cells
// from which each thumbnail shows one cell per drawn row.
constexpr const char* kExitPromoImage = "exitPromo.png";
constexpr const char* kExitThumbSheet = "exitThumbs.png";
constexpr float kThumbTexels = 200;
constexpr float kThumbScale = 0.45f;
constexpr eng::Vec2 kExitPromoAt{270, 180};  // in the panel's space
constexpr eng::Vec2 kThumbAAt{100, 180};
constexpr eng::Vec2 kThumbBAt{440, 180};
}  // namespace

// The 4 s hold of a build with both promotion images ready outlives the dialog's build: the overlay stays
// blocked until the hold ends, whether the dialog came at once or after the exit-promotion request.
void mainAd::loadDefault2() {
  if (exitRoot) return;  // one dialog per overlay
  panelKeyArmed = exitShown = false;
  touchBlocked = panelHold;
  if (!panelHold) enableSceneTouch();

  if (!leaving) {
    eng::KeyListener keys;
    keys.onReleased = [this](eng::KeyCode code) { onKeyReleased(code); };
    keyListener = eng::director().dispatcher().addKeyListenerFixed(keys, kKeyPriority);
  }

  exitRoot = addPausedSceneFile(kExitFile, kExitAt, kExitGlobalZ, &exitTimeline);

  exitPanel = exitRoot->need("text");
  eng::Node* title = exitRoot->needPath({"text", "Sprite_1"});
  title->setPosition(title->position() + eng::Vec2(0, kTitleLift));
  exitYes = exitRoot->needPath({"text", "yes"});
  exitNo = exitRoot->needPath({"text", "no"});
}

void mainAd::requestExitPromotion() {
  std::weak_ptr<bool> token = alive;
  // Without a usable reply the dialog is still built, only without promotion images: the back key and the
  // privacy button must not stay dead for the rest of the visit.
  auto buildDialog = [this, token] {
    if (!token.expired()) loadDefault2();
  };
  promo::request(
      promo::addresses().exitPromotion,
      [this, token, buildDialog](const promo::Reply& reply) {
        if (token.expired()) return;
        buildDialog();
        onExitPromotionReply(reply);
      },
      buildDialog);
}

void mainAd::onExitPromotionReply(const promo::Reply& reply) {
  exitPromoId = reply.exitPromoApp;
  for (int i = 0; i < 2; ++i) {
    exitThumbAIds[i] = reply.exitThumbA[i];
    exitThumbBIds[i] = reply.exitThumbB[i];
  }
  addExitThumbnails();
}

void mainAd::addExitThumbnails() {
  struct Thumb {
    const std::string& id;
    eng::Sprite** sprite;
    const char* name;
    const char* image;
    eng::Vec2 at;
    float scale;
  };
  const Thumb thumbs[] = {
      {exitPromoId, &exitPromo, "exitPromo", kExitPromoImage, kExitPromoAt, 1.0f},
      {exitThumbAIds[0], &exitThumbA, "exitThumbA", kExitThumbSheet, kThumbAAt, kThumbScale},
      {exitThumbBIds[0], &exitThumbB, "exitThumbB", kExitThumbSheet, kThumbBAt, kThumbScale},
  };
  for (const Thumb& t : thumbs) {
    if (t.id.empty()) continue;
    eng::Sprite* sprite = eng::Sprite::create(t.image);
    sprite->setName(t.name);
    sprite->setPosition(t.at);
    sprite->setScale(t.scale);
    exitPanel->addChild(sprite);
    *t.sprite = sprite;
  }
  showExitThumbCells();
}

// Row `exitPromoChoice` of the sheet: the first thumbnail shows its left cell, the second its right cell.
void mainAd::showExitThumbCells() {
  float row = exitPromoChoice * kThumbTexels;
  if (exitThumbA) exitThumbA->setTextureRect(eng::Rect(0, row, kThumbTexels, kThumbTexels));
  if (exitThumbB) exitThumbB->setTextureRect(eng::Rect(kThumbTexels, row, kThumbTexels, kThumbTexels));
}

// ---- back key

void mainAd::onKeyReleased(eng::KeyCode code) {
  if (code != eng::KeyCode::Back && code != eng::KeyCode::Backspace) return;
  bool imageReady = adImageReady || thumbImageReady;
  if (promoPanel->opacity() >= kPanelShownOpacity && imageReady) {
    closePanel(false);
    return;
  }
  // The privacy button is also hidden after a dialog has closed: only an open modal is closed here.
  if (policyShown && privacyButtonHidden() && !imageReady && !panelClosedByKey) {
    panelClosedByKey = true;
    privacyButton->setVisible(true);
    closeModal();
  }
  if (policyShown && privacyButtonHidden() && !imageReady && panelKeyArmed) {
    panelKeyArmed = false;
    closeModal();
  }
  if (!exitShown) {
    openExitDialog();
  } else {
    closeExitDialog();
  }
}

void mainAd::openExitDialog() {
  if (exitThumbA) {
    exitPromoChoice = eng::randomInt(0, 1);
    showExitThumbCells();
  }
  if (!policyShown) {
    exitTimeline->play("exitIn", false);
    exitShown = true;
    SendMessageWithParams(msg::hideAd, nullptr);
  }
  applyPrivacyRule();
  policyShown = false;
  playOverlay("policyOutGoing");
  disableSceneTouch();
  enableHostMenu(false);
}

// Reads "isOnLoading" anew; the banner is hidden again only where the main menu or a loading screen runs.
void mainAd::hideAdWhereItBelongs() {
  onLoading = eng::store().getBool(keys::isOnLoading, false);
  if (onLoading || onMain) SendMessageWithParams(msg::hideAd, nullptr);
}

void mainAd::closeExitDialog() {
  exitShown = false;
  hideAdWhereItBelongs();
  afterHalfSecond([this] {
    enableSceneTouch();
    enableHostMenu(true);
  });
  eng::store().setBool(keys::isAdShowing, false);
  exitTimeline->play("exitOut", false);
}

// ---- the dialog's controls

bool mainAd::touchExitDialog(eng::Vec2 p) {
  if (!exitPanel) return false;
  eng::log("inside exit touch");
  if (hitsNode(exitNo, p)) {
    dismissExitDialog("");
  } else if (exitPromo && hitsNode(exitPromo, p)) {
    dismissExitDialog("");
    openStoreLink(exitPromoId, "exit promotion");
  } else if (exitThumbA && hitsNode(exitThumbA, p)) {
    dismissExitDialog(exitThumbAIds[exitPromoChoice]);
  } else if (exitThumbB && hitsNode(exitThumbB, p)) {
    dismissExitDialog(exitThumbBIds[exitPromoChoice]);
  } else if (hitsNode(exitYes, p)) {
    eng::director().end();
  } else {
    return false;
  }
  return true;
}

// "no" and the promotion images: the dialog goes; a thumbnail's app opens when it has gone.
void mainAd::dismissExitDialog(const std::string& thumbAppId) {
  exitShown = false;
  hideAdWhereItBelongs();
  exitTimeline->play("exitOut", false);
  afterHalfSecond([this, thumbAppId] {
    if (!thumbAppId.empty()) {
      exitShown = false;
      openStoreLink(thumbAppId, "exit thumbnail");
    }
    enableSceneTouch();
    enableHostMenu(true);
  });
}
