/*
 * Turns touches into taps on image items. A menu listens while on stage; a touch that begins on an
 * item makes it the active one, retained until the touch ends, is cancelled or the menu leaves the
 * stage. Moving only switches the item's picture, and its call-back runs if the touch ends over
 * that same item.
 */
#include "engine/draw/menu.h"

#include "engine/core/director.h"
#include "engine/core/log.h"

namespace eng {
namespace {
Sprite* imageChild(const std::string& file) {
  Sprite* sprite = Sprite::create(file);
  // With the anchor at the corner, the picture covers exactly the item's content box.
  sprite->setAnchorPoint({0, 0});
  return sprite;
}
}  // namespace

// ---- items

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Callback onTap) {
  auto* item = createNode<MenuItemImage>();
  item->setAnchorPoint({0.5f, 0.5f});
  item->onTap_ = std::move(onTap);
  item->normal_ = imageChild(normal);
  item->addChild(item->normal_);
  item->normalFile_ = normal;
  item->setContentSize(item->normal_->contentSize());
  if (!selected.empty()) item->setSelectedImage(selected);
  return item;
}

void MenuItemImage::setNormalImage(const std::string& file) {
  normalFile_ = file;
  normal_->setTexture(file);
  setContentSize(normal_->contentSize());
}

// The first call creates the hidden second picture; later ones swap its texture and keep its
// visibility. The tap area stays that of the normal image.
void MenuItemImage::setSelectedImage(const std::string& file) {
  selectedFile_ = file;
  if (!pressed_) {
    pressed_ = imageChild(file);
    pressed_->setVisible(false);
    addChild(pressed_);
    return;
  }
  pressed_->setTexture(file);
}

const std::string& MenuItemImage::currentImage() const {
  return pressed_ && pressed_->isVisible() ? selectedFile_ : normalFile_;
}

void MenuItemImage::selected() {
  if (!pressed_) return;
  normal_->setVisible(false);
  pressed_->setVisible(true);
}

void MenuItemImage::unselected() {
  normal_->setVisible(true);
  if (pressed_) pressed_->setVisible(false);
}

// The call-back may remove the item, or replace its own call-back: both stay alive until it returns.
void MenuItemImage::activate() {
  if (!enabled_ || !onTap_) return;
  Callback callback = onTap_;
  retain();
  callback(this);
  release();
}

// ---- menus

Menu* Menu::create(std::vector<MenuItemImage*> items) {
  Menu* menu = createNode<Menu>();
  for (MenuItemImage* item : items) menu->addItem(item);
  return menu;
}

Menu::~Menu() {
  // Covers a menu freed while a touch still holds an item.
  if (active_) active_->release();
}

bool Menu::init() {
  if (!Layer::init()) return false;
  setPosition(0, 0);
  return true;
}

void Menu::addItem(MenuItemImage* item) {
  if (!item) {
    log("menu \"%s\": no item given", name().c_str());
    return;
  }
  addChild(item);
}

void Menu::onEnterStage() {
  Layer::onEnterStage();
  // Entering again with a listener registered must not add a second one.
  if (listener_) return;
  TouchListener listener;
  listener.swallow = true;
  listener.onBegan = [this](Touch& t) { return touchBegan(t); };
  listener.onMoved = [this](Touch& t) { touchMoved(t); };
  listener.onEnded = [this](Touch& t) { touchEnded(t); };
  listener.onCancelled = [this](Touch&) { forgetActive(); };
  listener_ = director().dispatcher().addTouchListener(std::move(listener), this);
}

void Menu::onExitStage() {
  if (listener_) director().dispatcher().removeListener(listener_);
  listener_ = 0;
  // With the listener gone, no end or cancel will arrive; a leftover active item would stay
  // retained and make touchBegan refuse every later touch.
  forgetActive();
  Layer::onExitStage();
}

// Searches against drawing order, so of two overlapping items with z-orders 0 and 1 the latter
// wins. Item boxes are in the menu's space, hence the conversion.
MenuItemImage* Menu::itemAt(Vec2 world) const {
  Vec2 p = convertToNodeSpace(world);
  std::vector<Node*> kids = sortedChildren();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* item = dynamic_cast<MenuItemImage*>(*it);
    if (item && item->isVisible() && item->isEnabled() && item->boundingBox().contains(p)) return item;
  }
  return nullptr;
}

bool Menu::touchBegan(Touch& touch) {
  // One touch at a time: a second is refused while an item is active.
  if (!enabled_ || !isVisible() || active_) return false;
  MenuItemImage* item = itemAt(touch.location());
  if (!item) return false;
  item->retain();
  active_ = item;
  item->selected();
  return true;
}

void Menu::touchMoved(Touch& touch) {
  if (!active_) return;
  if (itemAt(touch.location()) == active_) {
    active_->selected();
  } else {
    active_->unselected();
  }
}

void Menu::touchEnded(Touch& touch) {
  if (!active_) return;
  MenuItemImage* item = active_;  // our reference moves to this frame
  // Cleared before the call-back, which may take the menu off stage or free it; either would
  // otherwise release the item a second time.
  active_ = nullptr;
  // An item hidden or disabled during the touch is not found here, so it does not fire.
  bool onItem = enabled_ && isVisible() && itemAt(touch.location()) == item;
  item->unselected();
  if (onItem) item->activate();  // may release this menu: nothing of it is touched afterwards
  item->release();
}

void Menu::forgetActive() {
  if (!active_) return;
  // Must precede the release, which may free the item.
  active_->unselected();
  active_->release();
  active_ = nullptr;
}

}  // namespace eng
