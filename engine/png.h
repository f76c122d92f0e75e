// PNG files without a full decode: the size from the header, and a quick writer for frames.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace eng {

// Decodes a whole PNG file into a new 32-bit ARGB surface (the renderer's format); nullptr, with libpng's
// reason in `error`, when it cannot.
SDL_Surface* decodePng(const std::string& path, std::string* error);

// A surface for decodePngs: 32-bit ARGB, cleared; nullptr when either side is larger than a decode allows.
SDL_Surface* makePngSurface(int width, int height);

// One file for decodePngs and the surface it goes into, made by makePngSurface at the size of its header.
struct PngDecode {
  const std::string* path;
  SDL_Surface* into;
  bool ok = false;  // false: the surface holds nothing useful (decodePng tells why)
};

// Decodes several PNG files at once, as decodePng does (the same pixels), on long-lived helper threads that
// allocate nothing (each decodes with memory the first caller made). Call from one thread only.
void decodePngs(std::vector<PngDecode>* jobs);

// The width and height in the header (signature and IHDR chunk) of a PNG file; false when the file is
// missing or does not start as a PNG does. Reads 24 bytes.
bool readPngSize(const std::string& path, int* width, int* height);

// Writes 8-bit RGB rows (`pitch` bytes apart) as a PNG, compressed for speed rather than size (frames are
// written often and read once), strips of rows on a few threads at once. False, with the reason in `error`,
// when the file cannot be written (nothing is left behind then).
bool writeRgbPng(const std::string& path, int width, int height, const uint8_t* rows, int pitch,
                 std::string* error);

// Writes pictures as writeRgbPng writes their R, G, B bytes (the same file), in the background: the caller
// only fills the rows, as 32-bit ARGB words (the renderer's format: a plain copy; alpha is left out).
// One writer thread takes the pictures in order (a name written twice ends as the later picture), with
// long-lived helpers for the strips; every buffer they use is allocated by the thread that calls write().
// The threads start with the first picture.
class PngWriter {
 public:
  // Writes the picture's rows (ARGB words, `pitch` bytes apart); false, with the reason, fails it.
  using Fill = std::function<bool(uint8_t* rows, int pitch, std::string* error)>;

  PngWriter();
  ~PngWriter();  // waits for every queued picture
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  // Waits for a free slot, calls `fill` on this thread, then queues the picture for `path`. False, with
  // the reason in `error`, when the size is bad or `fill` fails (nothing is queued then).
  bool write(const std::string& path, int width, int height, const Fill& fill, std::string* error);
  // Waits until every queued picture is written; the ones that could not be, since the last call, as
  // "path: reason" (nothing is left behind of those).
  std::vector<std::string> finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
