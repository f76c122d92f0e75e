// Sprites: an image, a rectangle of it, or a labelled placeholder when there is no image.
#pragma once

#include <string>

#include "engine/core/node.h"
#include "engine/draw/texture.h"

namespace eng {

// How a node without an image is drawn: a filled shape in a colour, with a short label.
struct PlaceholderLook {
  Size size{64, 64};
  Color3 fill{200, 200, 200};
  enum class Shape { Rect, Ellipse, None } shape = Shape::Rect;
  std::string label;
};

class Sprite : public Node {
 public:
  // A sprite of an image file; the content size is the image size. A missing image gives a placeholder
  // (64 x 64, labelled with the file name) and one log line per file.
  static Sprite* create(const std::string& file);
  static Sprite* createPlaceholder(const PlaceholderLook& look);
  Sprite();
  ~Sprite() override;
  const char* kind() const override { return "sprite"; }

  // Shows another image; the content size follows it (or the texture rectangle set later).
  void setTexture(const std::string& file);
  void setTexture(Texture* texture);
  Texture* texture() const { return texture_; }
  const std::string& imageFile() const { return file_; }
  // The rectangle of the image that is shown, in texels, origin top-left (cells of a sheet).
  void setTextureRect(Rect texels);
  Rect textureRect() const { return rect_; }
  void setPlaceholder(const PlaceholderLook& look);
  const PlaceholderLook& placeholder() const { return look_; }
  bool hasImage() const { return texture_ != nullptr; }
  void setFlippedX(bool f) { flipX_ = f; }
  bool isFlippedX() const { return flipX_; }

 private:
  Texture* texture_ = nullptr;
  std::string file_;
  Rect rect_;
  PlaceholderLook look_;
  bool flipX_ = false;
};

}  // namespace eng
