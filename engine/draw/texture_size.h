// The size of an image from the first bytes of its file, for the formats other than PNG that SDL_image
// decodes, so that an image too large for a texture is refused before its pixels are allocated.
#pragma once

#include <string>

namespace eng {

// The width and height a JPEG, GIF, BMP or WebP file declares in its header; false when the file is
// missing, is none of these or its header is cut short.
bool readImageSize(const std::string& path, int* width, int* height);

}  // namespace eng
