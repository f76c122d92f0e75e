/*
 * Decodes image files into RGBA surfaces and shares them by name. A lookup goes from the map to
 * the search paths and then to SDL_image. Only a successful decode is stored, so a name that
 * failed is tried again on the next call, though its failure is logged once. The map holds one
 * reference to each texture, which the two removal methods give back; a texture retained elsewhere
 * outlives its entry.
 */
#include "engine/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/files.h"
#include "engine/log.h"

namespace eng {
namespace {
unsigned gTextureIds = 0;
}  // namespace

Texture::Texture(SDL_Surface* pixels, std::string file) : pixels_(pixels), file_(std::move(file)), id_(++gTextureIds) {}

Texture::~Texture() {
  if (pixels_) SDL_FreeSurface(pixels_);
}

Size Texture::size() const {
  if (!pixels_) return {};
  return {static_cast<float>(pixels_->w), static_cast<float>(pixels_->h)};
}

TextureCache& TextureCache::instance() {
  static TextureCache* cache = new TextureCache;  // never destroyed: sprites released at exit still use it
  return *cache;
}

Texture* TextureCache::addImage(const std::string& file) {
  auto it = textures_.find(file);
  if (it != textures_.end()) return it->second;
  std::string path = file.empty() ? "" : files().fullPath(file);
  if (path.empty()) {
    if (reported_.insert(file).second) log("image \"%s\" not found", file.c_str());
    return nullptr;
  }
  SDL_Surface* decoded = IMG_Load(path.c_str());
  SDL_Surface* rgba = decoded ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (decoded) SDL_FreeSurface(decoded);
  if (!rgba) {
    if (reported_.insert(file).second) log("image \"%s\" could not be read: %s", path.c_str(), IMG_GetError());
    return nullptr;
  }
  auto* texture = new Texture(rgba, file);
  textures_.emplace(file, texture);
  return texture;
}

void TextureCache::removeAllTextures() {
  // The map is emptied before the first release, so a destructor that runs during the loop finds
  // no entry for a dying texture.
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
