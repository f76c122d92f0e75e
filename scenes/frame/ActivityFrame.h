// The frame every activity scene repeats around its own play: intro popup with the chosen character, hint
// hand, touch burst, eye follow, home and next, sound button, exit layer, camera with the photo card.
// One implementation, configured by a table of scene values; each scene calls the pieces in its own order.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/loadAd.h"
#include "engine/core/events.h"
#include "engine/core/hit.h"
#include "engine/draw/sprite.h"
#include "engine/draw/widgets.h"
#include "engine/formats/timeline.h"

// What differs between the activity scenes, in the pieces a scene composes with named fields.

// The intro popup and the voice lines of the chosen character.
struct FrameIntro {
  const char* popupNode;             // "popUp" or "popUp1" (holds "popBg" -> "text")
  const char* popupTitle = nullptr;  // image for the popup's "text" sprite; nullptr: as the scene file has it
  const char* boyVoice;
  const char* girlVoice;
};

// Where home, camera and next come from: the scene file's nodes, or sprites the frame makes (dress-up).
enum class FrameButtons { FromSceneFile, OwnSprites };

// Places and layers of the frame's pieces.
struct FrameLayout {
  FrameButtons buttons = FrameButtons::FromSceneFile;
  bool hintHand = true;  // false: dress-up (no hint hand at all)
  eng::Vec2 soundButtonAt;
  int exitLayerZ = 30;  // 100 in the dress-up scenes
  int explosionZ = 6;   // 5 in the dress-up scenes
};

// Where home and next go (by scene name, base/SceneRegistry.h) and what leaving does besides.
struct FrameExits {
  const char* home = "GamePlaySceneSelection";
  const char* next = nullptr;  // nullptr: no next button (the cash counter; nothing looks a "next" node up)
  bool nextInterstitial = false;          // next requests an interstitial first
  bool homeStoresPaymentRecived = false;  // home writes "paymentRecived" false
  bool leaveLocksTouch = false;           // dress-up: home and next also lock scene touch
};

// The camera and its photo card.
struct FramePhoto {
  bool cardZOrderStepOnSave = false;  // cake making and cash counter set the card's z-order to 0 when saving
  const char* hideOnCapture = nullptr;  // dress-up: "girlBtns"
};

// The eyes that follow the finger: how far, on touch down and on a move.
struct FrameEyes {
  float began;
  float moved;
};
enum class EyeTouch { Began, Moved };

struct FrameConfig {
  FrameIntro intro;
  FrameLayout layout;
  FrameExits exits = {};
  std::optional<FramePhoto> photo = std::nullopt;  // no camera
  std::optional<FrameEyes> eyes = std::nullopt;    // no eye follow (cake decorating, cash counter)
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
  // iMover(the factor for this touch, eyeBalls, eyeOrigin, touch) when the scene has eye follow; p is turned
  // back into design units first, since iMover compares it with the eye's world position.
  void eyeFollow(EyeTouch touch, eng::Vec2 p);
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
  bool ownButtons() const { return config.layout.buttons == FrameButtons::OwnSprites; }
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
