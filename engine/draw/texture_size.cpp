#include "engine/draw/texture_size.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace eng {
namespace {

using Bytes = std::vector<unsigned char>;

constexpr size_t kHeadBytes = 32;           // enough for every header but JPEG's
constexpr size_t kJpegScanBytes = 1 << 20;  // a JPEG's frame header follows its metadata segments
constexpr long kLargest = 1L << 30;         // a side beyond any size check, kept within int

long littleEndian(const Bytes& b, size_t at, int bytes) {
  long v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

long bigEndian16(const Bytes& b, size_t at) { return (long(b[at]) << 8) | b[at + 1]; }

bool starts(const Bytes& b, size_t at, const char* magic) {
  const size_t n = std::strlen(magic);
  return b.size() >= at + n && std::memcmp(b.data() + at, magic, n) == 0;
}

bool found(long w, long h, int* width, int* height) {
  *width = static_cast<int>(std::min(std::labs(w), kLargest));
  *height = static_cast<int>(std::min(std::labs(h), kLargest));
  return true;
}

bool gifSize(const Bytes& b, int* w, int* h) {
  if (!(starts(b, 0, "GIF87a") || starts(b, 0, "GIF89a")) || b.size() < 10) return false;
  return found(littleEndian(b, 6, 2), littleEndian(b, 8, 2), w, h);
}

// Windows headers give signed 32-bit sizes (a negative height is drawn top down), OS/2's 16-bit ones.
bool bmpSize(const Bytes& b, int* w, int* h) {
  if (!starts(b, 0, "BM") || b.size() < 26) return false;
  if (littleEndian(b, 14, 4) == 12) return found(littleEndian(b, 18, 2), littleEndian(b, 20, 2), w, h);
  return found(static_cast<int32_t>(littleEndian(b, 18, 4)), static_cast<int32_t>(littleEndian(b, 22, 4)), w,
               h);
}

// Lossy, lossless and extended WebP each keep the size in their first chunk, in their own layout.
bool webpSize(const Bytes& b, int* w, int* h) {
  if (!starts(b, 0, "RIFF") || !starts(b, 8, "WEBP") || b.size() < 30) return false;
  if (starts(b, 12, "VP8 "))
    return found(littleEndian(b, 26, 2) & 0x3fff, littleEndian(b, 28, 2) & 0x3fff, w, h);
  if (starts(b, 12, "VP8L")) {
    const long bits = littleEndian(b, 21, 4);
    return found((bits & 0x3fff) + 1, ((bits >> 14) & 0x3fff) + 1, w, h);
  }
  if (starts(b, 12, "VP8X")) return found(littleEndian(b, 24, 3) + 1, littleEndian(b, 27, 3) + 1, w, h);
  return false;
}

bool isFrameHeader(unsigned char marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the segments up to the frame header (SOFn), which holds the height, then the width.
bool jpegSize(const Bytes& b, int* w, int* h) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
  for (size_t at = 2; at + 4 <= b.size();) {
    if (b[at] != 0xFF) return false;
    const unsigned char marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return false;  // image data or its end, no frame header
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    if (isFrameHeader(marker))
      return at + 9 <= b.size() && found(bigEndian16(b, at + 7), bigEndian16(b, at + 5), w, h);
    at += 2 + bigEndian16(b, at + 2);
  }
  return false;
}

Bytes head(const std::string& path, size_t most) {
  Bytes bytes(most);
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {};
  bytes.resize(std::fread(bytes.data(), 1, most, f));
  std::fclose(f);
  return bytes;
}

}  // namespace

bool readImageSize(const std::string& path, int* width, int* height) {
  using Reader = bool (*)(const Bytes&, int*, int*);
  static constexpr Reader kShort[] = {gifSize, bmpSize, webpSize};
  Bytes bytes = head(path, kHeadBytes);
  for (Reader read : kShort)
    if (read(bytes, width, height)) return true;
  if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
  return jpegSize(head(path, kJpegScanBytes), width, height);
}

}  // namespace eng
