/*
 * Image changes go through setTexture(Texture*), which swaps the sprite's counted reference and
 * resets rectangle and content size to the whole image, or to the placeholder's size without one.
 */
#include "engine/draw/sprite.h"

namespace eng {
namespace {
constexpr Size kMissingImageSize{64, 64};
}  // namespace

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Sprite::~Sprite() {
  if (texture_) texture_->release();
}

Sprite* Sprite::create(const std::string& file) {
  Sprite* sprite = createNode<Sprite>();
  sprite->setTexture(file);
  return sprite;
}

Sprite* Sprite::createPlaceholder(const PlaceholderLook& look) {
  Sprite* sprite = createNode<Sprite>();
  sprite->setPlaceholder(look);
  return sprite;
}

void Sprite::setTexture(const std::string& file) {
  Texture* texture = TextureCache::instance().addImage(file);
  if (!texture) {
    // Set before the null texture is passed on, as that call sizes the sprite from look_.
    look_.size = kMissingImageSize;
    look_.label = file;
  }
  setTexture(texture);
  file_ = file;
}

void Sprite::setTexture(Texture* texture) {
  // Retained before the old one is released, so setting the same texture again cannot free it.
  if (texture) texture->retain();
  if (texture_) texture_->release();
  texture_ = texture;
  if (!texture) {
    rect_ = Rect(0, 0, look_.size.width, look_.size.height);
    setContentSize(look_.size);
    return;
  }
  file_ = texture->file();
  Size size = texture->size();
  rect_ = Rect(0, 0, size.width, size.height);
  setContentSize(size);
}

void Sprite::setTextureRect(Rect texels) {
  rect_ = texels;
  setContentSize(texels.size);
}

void Sprite::setPlaceholder(const PlaceholderLook& look) {
  look_ = look;
  // While an image is set, the look is only stored and the sprite keeps its size.
  if (!texture_) setTexture(nullptr);
}

}  // namespace eng
