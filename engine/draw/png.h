// PNG files through libpng: decoding into the renderer's format, the size from the header, and writing
// frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct SDL_Surface;

namespace eng {

// The largest side of an image the game can use as a texture; larger ones are refused before any pixel
// memory is allocated for them.
constexpr int kMaxImageSide = 4096;

// Decodes a whole PNG file into a new 32-bit ARGB surface (the renderer's format); nullptr, with the reason
// in `error`, when it cannot (a file larger than kMaxImageSide on a side among them).
SDL_Surface* decodePng(const std::string& path, std::string* error);
// As decodePng, from bytes in memory.
SDL_Surface* decodePngBytes(const uint8_t* bytes, size_t size, std::string* error);

// The width and height in the header (signature and IHDR chunk) of a PNG file; false when the file is
// missing or does not start as a PNG does. Reads 24 bytes.
bool readPngSize(const std::string& path, int* width, int* height);

// Whether an image of this size fits the limit; when it does not, `error` says so.
bool acceptableImageSize(int width, int height, std::string* error);

// Writes 8-bit RGB rows (`pitch` bytes apart) as a PNG, compressed for speed rather than size (frames are
// written often and read once). False, with the reason in `error`, when the file cannot be written (nothing
// is left behind then).
bool writeRgbPng(const std::string& path, int width, int height, const uint8_t* rows, int pitch,
                 std::string* error);

}  // namespace eng
