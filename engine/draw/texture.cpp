#include "engine/draw/texture.h"

#include <SDL.h>
#include <SDL_image.h>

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
  pixels_ = decodePng(path_, &error);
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
