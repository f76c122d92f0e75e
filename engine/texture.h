// Images by file name and the texture cache.
#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/geometry.h"
#include "engine/ref.h"

struct SDL_Surface;

namespace eng {

// A decoded image (RGBA). Sprites retain the textures they show, so emptying the cache never breaks them.
class Texture : public Ref {
 public:
  explicit Texture(SDL_Surface* pixels, std::string file);
  ~Texture() override;
  Size size() const;
  SDL_Surface* pixels() const { return pixels_; }
  const std::string& file() const { return file_; }
  unsigned id() const { return id_; }  // unique per texture, for the renderer's own caches

 private:
  SDL_Surface* pixels_;
  std::string file_;
  unsigned id_;
};

class TextureCache {
 public:
  static TextureCache& instance();
  // The texture of an image file (found through the search paths, or a full path), decoded once and kept
  // until the cache is emptied; nullptr (logged once per file) when it is missing or not an image. A file
  // that was missing is looked for again next time (a capture may have written it since).
  Texture* addImage(const std::string& file);
  void removeAllTextures();
  void removeTextureForKey(const std::string& file);
  size_t count() const { return textures_.size(); }

 private:
  std::map<std::string, Texture*> textures_;  // one reference each
  std::set<std::string> reported_;             // files whose failure was logged
};

}  // namespace eng
