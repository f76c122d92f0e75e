// The frame every activity scene repeats around its own play: intro popup with the chosen character, hint
// hand, touch burst, eye follow, home and next, sound button, exit layer, camera with the photo card.
// One implementation, configured by a table of scene values; each scene calls the pieces in its own order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/loadAd.h"
#include "engine/core/events.h"
#include "engine/core/hit.h"
#include "engine/draw/sprite.h"
#include "engine/draw/widgets.h"
#include "engine/formats/timeline.h"

// What differs between the activity scenes.
struct FrameConfig {
  const char* popupNode;   // "popUp" or "popUp1" (holds "popBg" -> "text")
  const char* popupTitle;  // image for the popup's "text" sprite; nullptr: as the scene file has it
  const char* boyVoice;    // intro voice line of the boys
  const char* girlVoice;   // intro voice line of the girls
  bool buttonSprites;      // dress-up: home/camera/next are sprites the frame makes, not scene-file nodes
  bool hasNext;            // false: the cash counter (nothing looks a "next" node up)
  bool hasCamera;
  bool hintHand;  // false: dress-up (no hint hand at all)
  eng::Vec2 soundButtonAt;
  int exitLayerZ;  // 30, or 100 in the dress-up scenes
  int explosionZ;  // 6, or 5 in the dress-up scenes
  bool eyeFollow;  // false: cake decorating and cash counter
  float eyeFactorBegan, eyeFactorMoved;
  bool cardZOrderStepOnSave;  // cake making and cash counter set the card's z-order to 0 when saving
  bool homeStoresPaymentRecived;
  bool leaveDisablesTouch;     // dress-up: home and next also lock scene touch
  bool nextInterstitial;       // next requests an interstitial first
  const char* hideOnCapture;   // dress-up: "girlBtns"; else nullptr
  eng::Scene* (*homeScene)();  // GamePlaySceneSelection::createScene
  eng::Scene* (*nextScene)();  // nullptr when there is no next button
};

class ActivityFrame {
 public:
  ActivityFrame(loadAd* layer, const FrameConfig& config);
  ~ActivityFrame();

  // ---- when the scene is built
  // What every activity layer does first: the texture cache emptied (the last scene's images go), every
  // touch swallowed and handed to the scene's handlers, the layer squeezed below a known banner.
  void prepareLayer(std::function<bool(eng::Touch&)> began, std::function<void(eng::Touch&)> moved,
                    std::function<void(eng::Touch&)> ended);
  // Loads the scene file's tree as `root`. The frame holds it from here on, so that it outlives the
  // autorelease pool until it joins the layer (addRoot) and is released with the frame if it never does.
  eng::Node* loadRoot(const std::string& file);
  // Looks up "b1", "b2", "g1", "g2", the popup and its "popBg" -> "text", and (scene-file buttons) "home",
  // "next", "camera" on `root`; follows the bone path from `skeleton` to "eyeBalls" and saves eyeOrigin
  // (skeleton may be null: no eye follow); loads the four character timelines and "popUp.csb"; creates the
  // touch burst, the explosion, the hint hand, the photo border and the photo card with cross and save; in
  // the dress-up scenes creates the home, camera and next sprites. Adds nothing to the layer yet.
  void build(eng::Node* root, eng::Node* skeleton);

  // ---- when the scene enters the stage: the pieces, each as the table of scene values says
  void addRoot(int z);       // the root joins the layer at z (once: a second entry leaves it where it is)
  void addSoundButton();     // addSoundButton at the scene's place (and showSoundBtn except dress-up)
  void addParticles();       // both at (480, 320), added at z 6 (explosion: explosionZ), stopped
  void addPhotoBorder();     // hidden, z 5; and the photo card parked at (480, -400), z 5
  void addButtonSprites();   // dress-up only: home, camera, next sprites at z 1
  void runIntroTimelines();  // character timelines on "b1".."g2", popup timeline on the popup; hide b1..g2
  void setPopupTitle();      // the popup's "text" sprite gets popupTitle (when set)
  void addHintHand();        // z 7, bob with shakeNodeEase(hand, 0, -5, 0.5), hidden
  void addExitLayer();       // exitMenu::createExitMenu(no menu, layer), global z 10, at exitLayerZ

  // ---- when the enter transition finishes
  // The intro as a timed-step table: "ani2" looped on the four character timelines, "popUpAni" once, show
  // and voice each chosen character; at kIntroSeconds hide b1, b2, g1, g2, then `continuation` (in the same
  // frame). Scenes run it in one eng::at() table with their own times from the start of the intro.
  std::vector<eng::TimedStep> introSteps(std::function<void()> continuation);
  static constexpr double kIntroSeconds = 4.333;

  // ---- touches (p is the touch in the layer's node space, world the touch in design units)
  void burstAt(eng::Vec2 p);  // move the touch burst to p and restart it (only while touch is allowed)
  void burstMove(eng::Vec2 p);
  void burstStop();
  // iMover(factor, eyeBalls, eyeOrigin, touch) when the scene has eye follow; p is turned back into design
  // units first, since iMover compares it with the eye's world position.
  void eyeFollow(float factor, eng::Vec2 p);
  void eyesBack();
  // Whether p (layer space) lies in node's bounding box, taken in node's parent space; false for null.
  bool hits(const eng::Node* node, eng::Vec2 p,
            eng::HitVisibility visibility = eng::HitVisibility::Ignored) const;
  // p (layer space) in the scene file root's space: where a dragged item goes.
  eng::Vec2 toRoot(eng::Vec2 p) const;
  // Each returns true when it hit (and acted). tryCamera does not act (and returns false) while
  // cameraEnabled is clear.
  bool tryHome(eng::Vec2 p);
  bool tryNext(eng::Vec2 p);
  bool tryCamera(eng::Vec2 p);
  bool tryCardCross(eng::Vec2 world);
  bool tryCardSave(eng::Vec2 world);
  // Leaving as the home / next buttons do (stop effects, selection sound, stop actions, remove listeners,
  // the scene's extras, fade to the target).
  void goHome();
  void goNext();

  // ---- camera
  void enableCamera();  // cameraEnabled = true and the camera's pulse scaleUpDown(camera, 0.3, 1.1, 1)
  void onScreenShot(bool succeeded, const std::string& path);

  // ---- members the scenes use
  loadAd* layer;
  FrameConfig config;
  eng::Node* root = nullptr;
  eng::Node* characters[4] = {};  // "b1", "b2", "g1", "g2"
  std::unique_ptr<eng::Timeline> characterTimelines[4];
  eng::Node* popup = nullptr;
  eng::Sprite* popupText = nullptr;
  std::unique_ptr<eng::Timeline> popupTimeline;
  eng::Sprite* hand = nullptr;                // "hintHand"
  eng::ParticleSystem* touchBurst = nullptr;  // "touchBurst"
  eng::ParticleSystem* explosion = nullptr;   // "explosion"
  eng::Node* eyeBalls = nullptr;
  eng::Vec2 eyeOrigin;
  eng::Node* home = nullptr;
  eng::Node* next = nullptr;           // null in the cash counter
  eng::Node* camera = nullptr;         // null without camera
  eng::Sprite* photoBorder = nullptr;  // "photoBorder"
  eng::Sprite* photoCard = nullptr;    // "photoCard" with "cross" and "save"
  eng::Sprite* cardCross = nullptr;
  eng::Sprite* cardSave = nullptr;
  bool cameraEnabled = false;
  // The scene's own steps on leaving, right after the layer's actions stop: actions it runs on other nodes
  // whose call-backs must not reach the fade.
  std::function<void()> onLeave;

 private:
  eng::Node* lookUp(const char* name);
  void leave();
  void setButtonsVisible(bool visible);
  void keep(eng::Ref* ref);
  void startCapture();
  void showChosenCharacters();
  eng::Node* hiddenOnCapture_ = nullptr;
  std::vector<eng::Ref*> kept_;  // made when built, added when the scene enters the stage
};

// The character keys, in reading order, and which of them read false (the chosen one or ones).
bool isCharacterChosen(int index);  // 0 "selecBoy1", 1 "selecBoy2", 2 "selecGirl1", 3 "selecGirl2"
