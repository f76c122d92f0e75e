#include "engine/png.h"

#include <SDL.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace eng {

namespace {

constexpr int kMaxStrips = 4;         // threads that compress one picture
constexpr int kRowsPerStrip = 64;     // fewer rows are not worth a thread
constexpr uint8_t kFilterUp = 2;      // each byte minus the one above it: flat art becomes runs of zeros
constexpr int kCompressionLevel = 1;  // frames are written often and read once: speed over size
// What deflate asks for with a 32 KB window and memory level 8 (256 KB, its documented need), and its state.
constexpr size_t kZlibBytes = (size_t(1) << 17) + (size_t(1) << 17) + (size_t(16) << 10);

uint32_t bigEndian(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void putBigEndian(uint32_t v, unsigned char* p) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

struct Image {
  int width, height, pitch;
  const uint8_t* rows;
};

// A run of rows compressed as raw deflate data that ends on a byte boundary (or ends the stream), so the
// strips of one picture can be compressed at once and joined; the checksum of its filtered bytes is
// combined with the others'.
//
// Every buffer a strip uses, zlib's own included, is allocated by the thread that asks for the picture:
// a helper thread that allocated would get a heap arena of its own, and freed pictures would leave the
// process larger with every round of scenes.
struct Strip {
  int first = 0, count = 0;
  bool last = false;
  std::vector<unsigned char> line;  // one filtered row
  std::vector<unsigned char> zlib;  // zlib's state and window
  size_t zlibUsed = 0;
  std::vector<unsigned char> out;  // room for the worst case; the first outUsed bytes are the strip's
  size_t outUsed = 0;
  uLong adler = 0;
  uLong length = 0;  // filtered bytes
  bool ok = false;
};

// out = row - above, byte by byte (modulo 256), eight bytes at a time: no borrow crosses a byte.
void filterUp(const uint8_t* row, const uint8_t* above, size_t n, unsigned char* out) {
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t a, b;
    std::memcpy(&a, row + i, 8);
    std::memcpy(&b, above + i, 8);
    const uint64_t d = ((a | kHigh) - (b & ~kHigh)) ^ ((a ^ ~b) & kHigh);
    std::memcpy(out + i, &d, 8);
  }
  for (; i < n; ++i) out[i] = static_cast<unsigned char>(row[i] - above[i]);
}

// zlib's allocations, from the strip's own block (used again from its start for the next picture).
voidpf stripAlloc(voidpf opaque, uInt items, uInt size) {
  auto* strip = static_cast<Strip*>(opaque);
  const size_t bytes = (static_cast<size_t>(items) * size + 15) & ~size_t(15);
  if (bytes > strip->zlib.size() - strip->zlibUsed) return Z_NULL;
  voidpf at = strip->zlib.data() + strip->zlibUsed;
  strip->zlibUsed += bytes;
  return at;
}

void stripFree(voidpf, voidpf) {}

// Buffers are only ever grown: the strips are kept from one picture to the next, so that a shot does not
// map, fault in and clear megabytes each time.
void prepare(const Image& image, Strip* strip) {
  strip->line.resize(static_cast<size_t>(image.width) * 3 + 1);
  strip->length = static_cast<uLong>(strip->line.size() * strip->count);
  const size_t room = compressBound(strip->length) + 64;  // and the closing flush
  if (strip->out.size() < room) strip->out.resize(room);
  if (strip->zlib.size() < kZlibBytes) strip->zlib.resize(kZlibBytes);
  strip->zlibUsed = 0;
  strip->outUsed = 0;
  strip->ok = false;
}

void compress(const Image& image, Strip* strip) {
  std::vector<unsigned char>& line = strip->line;
  const size_t rowBytes = line.size() - 1;
  z_stream z{};
  z.zalloc = stripAlloc;
  z.zfree = stripFree;
  z.opaque = strip;
  if (deflateInit2(&z, kCompressionLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  z.next_out = strip->out.data();
  z.avail_out = static_cast<uInt>(strip->out.size());
  strip->adler = adler32(0, nullptr, 0);
  bool ok = true;
  for (int y = strip->first; ok && y < strip->first + strip->count; ++y) {
    const uint8_t* row = image.rows + static_cast<size_t>(y) * image.pitch;
    const uint8_t* above = y > 0 ? row - image.pitch : nullptr;
    line[0] = kFilterUp;
    if (above)
      filterUp(row, above, rowBytes, line.data() + 1);
    else
      std::memcpy(line.data() + 1, row, rowBytes);  // nothing above the first row: it is kept as it is
    strip->adler = adler32(strip->adler, line.data(), static_cast<uInt>(line.size()));
    z.next_in = line.data();
    z.avail_in = static_cast<uInt>(line.size());
    const bool end = y + 1 == strip->first + strip->count;
    const int flush = !end ? Z_NO_FLUSH : strip->last ? Z_FINISH : Z_SYNC_FLUSH;
    const int status = deflate(&z, flush);
    ok = z.avail_in == 0 && status == (flush == Z_FINISH ? Z_STREAM_END : Z_OK);
  }
  strip->outUsed = strip->out.size() - z.avail_out;
  deflateEnd(&z);
  strip->ok = ok;
}

// The picture's strips, compressed side by side; valid until the next call on this thread.
const std::vector<Strip>& compressAll(const Image& image) {
  // Not fitted to the machine's cores: the same picture gives the same file everywhere.
  const int count = std::clamp(image.height / kRowsPerStrip, 1, kMaxStrips);
  thread_local std::vector<Strip> strips;
  strips.resize(count);
  for (int i = 0; i < count; ++i) {
    strips[i].first = image.height * i / count;
    strips[i].count = image.height * (i + 1) / count - strips[i].first;
    strips[i].last = i + 1 == count;
    prepare(image, &strips[i]);
  }
  std::vector<std::thread> helpers;
  for (int i = 1; i < count; ++i) helpers.emplace_back(compress, std::cref(image), &strips[i]);
  compress(image, &strips[0]);
  for (std::thread& t : helpers) t.join();
  return strips;
}

class ChunkWriter {
 public:
  explicit ChunkWriter(FILE* file) : file_(file) {}
  void begin(const char* type, uint32_t length) {
    unsigned char head[8];
    putBigEndian(length, head);
    std::memcpy(head + 4, type, 4);
    put(head, 4);
    crc_ = crc32(0, nullptr, 0);
    data(head + 4, 4);
  }
  void data(const unsigned char* bytes, size_t n) {
    crc_ = crc32(crc_, bytes, static_cast<uInt>(n));
    put(bytes, n);
  }
  void end() {
    unsigned char crc[4];
    putBigEndian(static_cast<uint32_t>(crc_), crc);
    put(crc, 4);
  }
  void put(const unsigned char* bytes, size_t n) { ok_ = ok_ && std::fwrite(bytes, 1, n, file_) == n; }
  bool ok() const { return ok_; }

 private:
  FILE* file_;
  uLong crc_ = 0;
  bool ok_ = true;
};

bool writeFile(FILE* file, const Image& image, const std::vector<Strip>& strips) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  static const unsigned char kZlibHeader[2] = {0x78, 0x01};  // deflate, 32 KB window, fastest
  ChunkWriter w(file);
  w.put(kSignature, 8);
  unsigned char header[13] = {0, 0, 0, 0, 0, 0, 0, 0, 8, 2, 0, 0, 0};  // 8-bit RGB, not interlaced
  putBigEndian(static_cast<uint32_t>(image.width), header);
  putBigEndian(static_cast<uint32_t>(image.height), header + 4);
  w.begin("IHDR", sizeof header);
  w.data(header, sizeof header);
  w.end();
  size_t length = sizeof kZlibHeader + 4;
  uLong adler = adler32(0, nullptr, 0);
  for (const Strip& s : strips) {
    length += s.outUsed;
    adler = adler32_combine(adler, s.adler, static_cast<z_off_t>(s.length));
  }
  unsigned char trailer[4];
  putBigEndian(static_cast<uint32_t>(adler), trailer);
  w.begin("IDAT", static_cast<uint32_t>(length));
  w.data(kZlibHeader, sizeof kZlibHeader);
  for (const Strip& s : strips) w.data(s.out.data(), s.outUsed);
  w.data(trailer, 4);
  w.end();
  w.begin("IEND", 0);
  w.end();
  return w.ok();
}

// ---- reading

struct ReadState {
  char message[160] = "";
};

void onReadError(png_structp png, png_const_charp message) {
  auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", message);
  png_longjmp(png, 1);
}

void onReadWarning(png_structp, png_const_charp) {}

// Any PNG as 8-bit B, G, R, A bytes: ARGB8888 words on the little-endian machines the hosts run on.
void askForArgb(png_structp png, png_infop info) {
  const int type = png_get_color_type(png, info);
  png_set_expand(png);  // palettes and low bit depths to 8 bits, tRNS to alpha
  png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);  // no effect when there is alpha already
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

// Only plain data lives between setjmp and the jumps (`rows` and the surface belong to the caller).
bool decodeInto(FILE* file, SDL_Surface** out, std::vector<png_bytep>* rows, ReadState* state) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state, onReadError, onReadWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::snprintf(state->message, sizeof state->message, "out of memory");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (w > (1u << 14) || h > (1u << 14)) png_error(png, "image too large");
  askForArgb(png, info);
  *out = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(w), static_cast<int>(h), 32,
                                        SDL_PIXELFORMAT_ARGB8888);
  if (!*out) png_error(png, "out of memory");
  rows->resize(h);
  for (png_uint_32 y = 0; y < h; ++y) (*rows)[y] = static_cast<png_bytep>((*out)->pixels) + y * (*out)->pitch;
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

SDL_Surface* decodePng(const std::string& path, std::string* error) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    *error = std::strerror(errno);
    return nullptr;
  }
  ReadState state;
  SDL_Surface* surface = nullptr;
  std::vector<png_bytep> rows;
  const bool ok = decodeInto(file, &surface, &rows, &state);
  std::fclose(file);
  if (ok) return surface;
  SDL_FreeSurface(surface);
  *error = state.message[0] ? state.message : "unreadable";
  return nullptr;
}

bool readPngSize(const std::string& path, int* width, int* height) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  unsigned char head[24];
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  const bool whole = std::fread(head, 1, sizeof head, f) == sizeof head;
  std::fclose(f);
  if (!whole || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
  const uint32_t w = bigEndian(head + 16), h = bigEndian(head + 20);
  if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

bool writeRgbPng(const std::string& path, int width, int height, const uint8_t* rows, int pitch,
                 std::string* error) {
  if (width <= 0 || height <= 0 || width > (1 << 16) || height > (1 << 16)) {
    *error = "bad picture size";
    return false;
  }
  const Image image{width, height, pitch, rows};
  const std::vector<Strip>& strips = compressAll(image);
  for (const Strip& s : strips)
    if (!s.ok) {
      *error = "compression failed";
      return false;
    }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    *error = std::strerror(errno);
    return false;
  }
  bool ok = writeFile(file, image, strips);
  ok = std::fclose(file) == 0 && ok;
  if (!ok) {
    *error = "write failed";
    std::remove(path.c_str());  // no half-written picture left behind
  }
  return ok;
}

}  // namespace eng
