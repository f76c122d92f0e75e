// PNG files without a full decode: the size from the header, and a quick writer for frames.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Surface;

namespace eng {

// Decodes a whole PNG file into a new 32-bit ARGB surface (the renderer's format); nullptr, with libpng's
// reason in `error`, when it cannot.
SDL_Surface* decodePng(const std::string& path, std::string* error);

// The width and height in the header (signature and IHDR chunk) of a PNG file; false when the file is
// missing or does not start as a PNG does. Reads 24 bytes.
bool readPngSize(const std::string& path, int* width, int* height);

// Writes 8-bit RGB rows (`pitch` bytes apart) as a PNG, compressed for speed rather than size (frames are
// written often and read once), strips of rows on a few threads at once. False, with the reason in `error`,
// when the file cannot be written (nothing is left behind then).
bool writeRgbPng(const std::string& path, int width, int height, const uint8_t* rows, int pitch,
                 std::string* error);

}  // namespace eng
