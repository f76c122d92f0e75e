// Menus of image items with their own touch listener.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/events.h"
#include "engine/draw/sprite.h"

namespace eng {

class MenuItemImage : public Node {
 public:
  using Callback = std::function<void(Ref* sender)>;
  // Normal and pressed (selected) image; `onTap` runs when a touch that began on the item ends on it.
  // The images are child sprites filling the item's content (the normal image's size); an empty
  // selected file means the normal image also shows while pressed.
  static MenuItemImage* create(const std::string& normal, const std::string& selected, Callback onTap);
  const char* kind() const override { return "menuitem"; }
  void setNormalImage(const std::string& file);
  void setSelectedImage(const std::string& file);
  const std::string& normalImage() const { return normalFile_; }
  const std::string& selectedImage() const { return selectedFile_; }
  // The picture shown now: the selected one while pressed (when there is one), else the normal one.
  const std::string& currentImage() const;
  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }
  void setCallback(Callback cb) { onTap_ = std::move(cb); }
  // Menu hooks.
  void selected();    // finger down on the item: shows the pressed image
  void unselected();  // finger left or lifted
  void activate();    // tap: runs the call-back if enabled

 private:
  Sprite* normal_ = nullptr;
  Sprite* pressed_ = nullptr;
  std::string normalFile_, selectedFile_;
  Callback onTap_;
  bool enabled_ = true;
};

// A menu sits at (0, 0) full screen by default and takes touches (swallowing, scene-graph priority) that
// begin on one of its visible, enabled items while the menu itself is visible and enabled.
class Menu : public Layer {
 public:
  static Menu* create(std::vector<MenuItemImage*> items);
  static Menu* create(MenuItemImage* item) { return create(std::vector<MenuItemImage*>{item}); }
  ~Menu() override;
  bool init() override;
  const char* kind() const override { return "menu"; }
  void addItem(MenuItemImage* item);  // as a child
  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }
  void onEnterStage() override;
  void onExitStage() override;

 private:
  // The topmost visible, enabled item whose bounding box holds the point (design units), or nullptr.
  MenuItemImage* itemAt(Vec2 world) const;
  bool touchBegan(Touch& touch);
  void touchMoved(Touch& touch);
  void touchEnded(Touch& touch);
  void forgetActive();
  MenuItemImage* active_ = nullptr;  // the item the touch began on (retained)
  bool enabled_ = true;
  int listener_ = 0;
};

}  // namespace eng
