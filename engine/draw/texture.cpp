#include "engine/draw/texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/draw/png.h"
#include "engine/draw/texture_size.h"
#include "engine/services/files.h"

namespace eng {
namespace {
unsigned gTextureIds = 0;

// The whole image as 32-bit ARGB, or nullptr (SDL_image's error says why).
SDL_Surface* decode(const std::string& path) {
  SDL_Surface* decoded = IMG_Load(path.c_str());
  SDL_Surface* argb = decoded ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  if (decoded) SDL_FreeSurface(decoded);
  return argb;
}

// Decoded pictures of the assets, kept for the next scene that names them: every scene empties the texture
// cache as it is built, and most of the pictures it names were shown by the scene before (the frame's
// buttons, the characters). Kept while the file is the one decoded (same size, time and inode) and within a
// budget, the least recently used going first. Files outside the assets (a captured photo) are decoded anew.
class DecodedPictures {
 public:
  static constexpr size_t kBudgetBytes = 24u << 20;

  SDL_Surface* find(const std::string& path, const struct stat& file) {
    auto it = kept_.find(path);
    if (it == kept_.end()) return nullptr;
    if (!sameFile(it->second.file, file)) {
      drop(it);
      return nullptr;
    }
    it->second.used = ++clock_;
    ++it->second.pixels->refcount;
    return it->second.pixels;
  }
  void keep(const std::string& path, const struct stat& file, SDL_Surface* pixels) {
    const size_t bytes = static_cast<size_t>(pixels->pitch) * static_cast<size_t>(pixels->h);
    if (bytes > kBudgetBytes / 4 || kept_.count(path)) return;
    ++pixels->refcount;
    kept_[path] = Entry{pixels, file, bytes, ++clock_};
    total_ += bytes;
    while (total_ > kBudgetBytes) {
      auto oldest = std::min_element(kept_.begin(), kept_.end(), [](const auto& a, const auto& b) {
        return a.second.used < b.second.used;
      });
      drop(oldest);
    }
  }

 private:
  struct Entry {
    SDL_Surface* pixels;
    struct stat file;
    size_t bytes;
    uint64_t used;
  };
  static bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
  }
  void drop(std::unordered_map<std::string, Entry>::iterator it) {
    total_ -= it->second.bytes;
    SDL_FreeSurface(it->second.pixels);
    kept_.erase(it);
  }

  std::unordered_map<std::string, Entry> kept_;
  size_t total_ = 0;
  uint64_t clock_ = 0;
};

DecodedPictures& decodedPictures() {
  static DecodedPictures* kept = new DecodedPictures;  // never freed: used until exit
  return *kept;
}

bool isAsset(const std::string& path) {
  const std::string& root = files().assetsRoot();
  return !root.empty() && path.compare(0, root.size(), root) == 0 && path.size() > root.size() &&
         path[root.size()] == '/';
}

// The PNG at `path`, decoded or taken from the pictures kept.
SDL_Surface* decodeKept(const std::string& path, std::string* error) {
  struct stat file {};
  const bool keepable = isAsset(path) && ::stat(path.c_str(), &file) == 0;
  if (keepable) {
    if (SDL_Surface* kept = decodedPictures().find(path, file)) return kept;
  }
  SDL_Surface* pixels = decodePng(path, error);
  if (pixels && keepable) decodedPictures().keep(path, file, pixels);
  return pixels;
}

std::string unreadable(const std::string& path) {
  return "image \"" + path + "\" could not be read: " + IMG_GetError();
}

}  // namespace

Texture::Texture(SDL_Surface* pixels, std::string file)
    : pixels_(pixels), file_(std::move(file)), id_(++gTextureIds) {
  if (pixels_) size_ = Size(static_cast<float>(pixels_->w), static_cast<float>(pixels_->h));
}

Texture::Texture(std::string file, std::string path, Size size)
    : pixels_(nullptr), file_(std::move(file)), path_(std::move(path)), size_(size), id_(++gTextureIds) {}

Texture::~Texture() {
  if (pixels_) SDL_FreeSurface(pixels_);
}

Size Texture::size() const { return size_; }

SDL_Surface* Texture::pixels() const {
  if (pixels_ || failed_ || path_.empty()) return pixels_;
  std::string error;
  pixels_ = decodeKept(path_, &error);
  failed_ = pixels_ == nullptr;
  if (failed_)
    TextureCache::instance().reportOnce(file_, "image \"" + path_ + "\" could not be read: " + error);
  return pixels_;
}

TextureCache& TextureCache::instance() {
  static TextureCache* cache = new TextureCache;  // never destroyed: sprites released at exit still use it
  return *cache;
}

void TextureCache::reportOnce(const std::string& file, const std::string& line) {
  if (reported_.insert(file).second) log("%s", line.c_str());
}

Texture* TextureCache::addImage(const std::string& file) {
  auto it = textures_.find(file);
  if (it != textures_.end()) return it->second;
  std::string path = file.empty() ? "" : files().fullPath(file);
  if (path.empty()) {
    reportOnce(file, "image \"" + file + "\" not found");
    return nullptr;
  }
  Texture* texture = nullptr;
  int w = 0, h = 0;
  std::string tooLarge;
  const bool png = readPngSize(path, &w, &h);
  const bool measured = png || readImageSize(path, &w, &h);
  if (measured && !acceptableImageSize(w, h, &tooLarge)) {  // refused before any pixel is allocated
    reportOnce(file, "image \"" + path + "\" could not be read: " + tooLarge);
    return nullptr;
  }
  if (png) {
    texture = new Texture(file, path, Size(static_cast<float>(w), static_cast<float>(h)));
  } else if (SDL_Surface* argb = decode(path)) {  // not a PNG: decoded at once, by SDL_image
    texture = new Texture(argb, file);
  } else {
    reportOnce(file, unreadable(path));
    return nullptr;
  }
  textures_.emplace(file, texture);
  return texture;
}

void TextureCache::removeAllTextures() {
  auto textures = std::move(textures_);
  textures_.clear();
  for (auto& entry : textures) entry.second->release();
}

void TextureCache::removeTextureForKey(const std::string& file) {
  auto it = textures_.find(file);
  if (it == textures_.end()) return;
  Texture* texture = it->second;
  textures_.erase(it);
  texture->release();
}

}  // namespace eng
