// Images by file name and the texture cache.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"

struct SDL_Surface;

namespace eng {

// An image (32-bit ARGB, the format the renderer draws in). One read from a PNG file knows its size from the
// file's header and decodes its pixels only when they are first asked for (the first draw): building a scene
// reads headers, not images. Sprites retain the textures they show, so emptying the cache never breaks them.
class Texture : public Ref {
 public:
  // Pixels decoded already (owned).
  explicit Texture(SDL_Surface* pixels, std::string file);
  // A PNG of `size` at `path`, decoded on first use.
  Texture(std::string file, std::string path, Size size);
  ~Texture() override;
  Size size() const;
  // The pixels, decoded on first call; nullptr when the file's body cannot be decoded (logged once per
  // file, and not tried again for this texture).
  SDL_Surface* pixels() const;
  bool isDecoded() const { return pixels_ != nullptr; }
  const std::string& file() const { return file_; }
  unsigned id() const { return id_; }  // unique per texture, for the renderer's own caches

 private:
  mutable SDL_Surface* pixels_;
  mutable bool failed_ = false;
  std::string file_;
  std::string path_;
  Size size_;
  unsigned id_;
};

class TextureCache {
 public:
  static TextureCache& instance();
  // The texture of an image file (found through the search paths, or a full path), kept until the cache is
  // emptied; nullptr (logged once per file) when it is missing or not an image. A PNG is only checked
  // and measured here (its header); its pixels are decoded when first drawn. A file that was missing is
  // looked for again next time (a capture may have written it since).
  Texture* addImage(const std::string& file);
  void removeAllTextures();
  void removeTextureForKey(const std::string& file);
  size_t count() const { return textures_.size(); }
  // Logs `line` unless a failure of `file` was logged already.
  void reportOnce(const std::string& file, const std::string& line);

 private:
  std::map<std::string, Texture*> textures_;  // one reference each
  std::set<std::string> reported_;            // files whose failure was logged
};

}  // namespace eng
