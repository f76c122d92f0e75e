// The dress-up activity shared by the four characters' scene classes: the chosen character walks in and is
// dressed from a paged grid of dresses, trousers and caps. A variant table names what differs: scene files,
// image folders, the skeleton parts dressed, the voices on arrival, the walk-in target and the key the next
// button writes.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "base/loadAd.h"
#include "engine/core/events.h"
#include "engine/draw/sprite.h"
#include "engine/formats/timeline.h"
#include "scenes/frame/ActivityFrame.h"

// One skeleton display node that an arriving item dresses.
struct DressedPart {
  std::array<const char*, 6> path;  // bones from the character node, ending with the display node
  const char* folder;               // image folder, followed by the item number and ".png"
};

struct DressUpVariant {
  const char* sceneFile;
  const char* characterTimeline;
  const char* buttonsTimeline;
  const char* prefix;              // first folder of the icon, flying and trouser images
  std::vector<DressedPart> dress;  // the first one is made visible
  DressedPart cap;
  std::array<std::vector<const char*>, 3> voices;  // started together on arrival, by category
  eng::Vec2 walkTarget;
  bool enableCakeMaking;  // what the next button stores
};

class DressUpScene : public loadAd {
 public:
  // Category values, as the grid and the category buttons number them.
  enum { kDresses = 0, kTrousers = 1, kCaps = 2, kCategories = 3 };
  static constexpr int kItems = 6;         // per category, numbered 1 to 6
  static constexpr int kSlots = 3;         // per page
  static constexpr int kFrozenPose = 160;  // buttons-timeline frame held while the grid is open

  explicit DressUpScene(const DressUpVariant& variant);
  ~DressUpScene() override;
  bool init() override;
  void onEnterStage() override;
  void onEntered() override;

  void gridFun();
  void gridFunOut();
  bool onTouchBegan(eng::Touch& touch);
  void onTouchMoved(eng::Touch& touch);
  void onTouchEnded(eng::Touch& touch);
  void onScreenShot(bool succeeded, const std::string& path);

  // ---- read-only view of the scene state
  int shownCategory() const { return gridCategory; }
  int shownPage() const { return gridPage; }
  bool busyDressing() const { return dressingBusy; }
  bool cameraArmed() const { return frame.cameraEnabled; }
  const DressUpVariant& variantShown() const { return variant; }
  const ActivityFrame& activityFrame() const { return frame; }

 private:
  struct Dressing {
    eng::Sprite* sprite;  // null when the scene file lacks it
    std::string folder;
  };

  // Scene state.
  int gridCategory = 0;
  int gridPage = 0;
  bool dressingBusy = false;
  bool categoryEnabled[kCategories] = {};
  int talkNumber = 1;

  const DressUpVariant& variant;
  ActivityFrame frame;
  eng::Node* root = nullptr;
  eng::Node* character = nullptr;  // "girl1ForDress" in every variant
  eng::Node* girlBtns = nullptr;
  eng::Node* categoryButtons[kCategories] = {};
  eng::Node* pulseNodes[2] = {};  // the root's own "btn0" and "btn1"
  eng::Node* itemsGrid = nullptr;
  eng::Node* up = nullptr;
  eng::Node* down = nullptr;
  eng::Sprite* flying[kCategories] = {};
  std::vector<Dressing> dressed[kCategories];
  eng::Sprite* icons[kCategories][kItems] = {};
  std::unique_ptr<eng::Timeline> characterTimeline;
  std::unique_ptr<eng::Timeline> buttonsTimeline;

  void lookUpNodes();
  void makeIcons();
  void startTalkLines();
  void startExpressions();
  void walkIn();
  bool tryCategoryButtons(eng::Vec2 p);
  bool tryArrows(eng::Vec2 p);
  void tryIcons(eng::Vec2 p);
  void choose(int category, int item);
  void arrive(int category, int item);
  bool tryNext(eng::Vec2 p);
  void hideIcons();
  std::vector<eng::Ref*> kept_;  // icons made when built, added when the scene enters the stage
};
