// The main menu's promotion overlay: promotion panel, new-apps strip, privacy button with its modal, and the
// exit dialog with the back key (mainAdExitDialog.cpp).
#pragma once

#include <memory>
#include <string>

#include "base/loadAd.h"
#include "engine/core/events.h"
#include "engine/draw/sprite.h"
#include "engine/formats/timeline.h"
#include "promo/PromoService.h"

class mainAd : public loadAd {
 public:
  static mainAd* createmainAd(eng::Menu* menu, eng::Node* layer);
  static mainAd* create(eng::Menu* menu, eng::Node* layer);
  ~mainAd() override;
  bool init() override;
  void onExitStage() override;

  // The exit dialog without promotion images, and the back key.
  void loadDefault2();
  void onKeyReleased(eng::KeyCode code);
  // Cycles the new-apps sheet, one cell every 0.7 s.
  void animateNewApps();
  // Drops the overlay's touch and key listeners (the main menu leaves).
  void removeListeners();

  // What tests read of the overlay's state; its nodes are found by name in the tree.
  struct View {
    bool exitShown;
    bool policyShown;
    bool touchBlocked;
    int exitPromoChoice;  // the thumbnail row of the open dialog
  };
  View view() const { return {exitShown, policyShown, touchBlocked, exitPromoChoice}; }

  // ---- from the main menu (set before init)
  eng::Node* hostLayer = nullptr;
  eng::Menu* hostMenu = nullptr;

 private:
  // ---- "mainAd.csb"
  eng::Node* overlayRoot = nullptr;
  std::unique_ptr<eng::Timeline> overlayTimeline;
  eng::Node* promoPanel = nullptr;
  eng::Node* promoClose = nullptr;
  eng::Node* newAppsStrip = nullptr;
  eng::Sprite* newAppsImage = nullptr;  // null when "newAppImages" is not a sprite
  eng::Node* privacyButton = nullptr;
  eng::Node* policyModal = nullptr;  // "modal", which the policy animations move
  eng::Node* policyClose = nullptr;
  eng::Node* policyText = nullptr;
  eng::Node* policyOk = nullptr;

  // ---- "exitMenu.csb" (built by loadDefault2)
  eng::Node* exitRoot = nullptr;
  std::unique_ptr<eng::Timeline> exitTimeline;
  eng::Node* exitPanel = nullptr;
  eng::Node* exitYes = nullptr;
  eng::Node* exitNo = nullptr;
  eng::Sprite* exitPromo = nullptr;  // only after a usable exit-promotion reply
  eng::Sprite* exitThumbA = nullptr;
  eng::Sprite* exitThumbB = nullptr;

  // ---- state
  bool touchBlocked = false;
  bool exitShown = false;
  bool policyShown = false;
  bool panelClosedByKey = false;
  bool panelKeyArmed = false;
  bool privacyHiddenRule[2] = {false, true};
  bool onMain = false;
  bool onLoading = false;
  bool adImageReady = false;
  bool thumbImageReady = false;
  bool exitImageReady = false;
  bool panelHold = false;  // the 4 s block after a build with both promotion images ready is still on
  bool newAppsRunning = false;
  eng::Vec2 modalClosedAt;  // where the closed privacy modal rests
  bool leaving = false;     // the main menu is being left: no listener is registered any more
  int newAppsFrame = 0;
  int newAppsCell = 0;
  int exitPromoChoice = 0;

  // ---- from the promotion service (application ids only; empty when none came)
  std::string promotedAppId;
  std::string newAppId;
  std::string exitPromoId;
  std::string exitThumbAIds[2];
  std::string exitThumbBIds[2];

  bool onTouchBegan(eng::Touch& touch);
  void findOverlayNodes();
  void holdOrHidePromoPanel();
  bool touchOverlay(eng::Vec2 world);
  bool touchExitDialog(eng::Vec2 world);
  void closePanel(bool openPromotedApp);
  void closeModal();
  void openExitDialog();
  void closeExitDialog();
  void dismissExitDialog(const std::string& thumbAppId);
  void hideAdWhereItBelongs();
  void playOverlay(const char* animation);
  void afterHalfSecond(std::function<void()> fn);
  bool privacyButtonHidden() const;
  void applyPrivacyRule();
  void enableHostMenu(bool enabled);
  void openStoreLink(const std::string& id, const char* what);
  void onPromotionReply(const promo::Reply& reply);
  void onExitPromotionReply(const promo::Reply& reply);
  void requestExitPromotion();
  void addExitThumbnails();
  void showExitThumbCells();
  eng::Node* addPausedSceneFile(const char* file, eng::Vec2 at, float globalZ,
                                std::unique_ptr<eng::Timeline>* timeline);

  eng::ListenerId touchListener = 0;
  eng::ListenerId keyListener = 0;
  // Replies arrive frames later; they must not reach an overlay that has gone with its main menu.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
