#include "engine/png.h"

#include <SDL.h>
#include <fcntl.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

namespace {

constexpr int kMaxStrips = 4;         // threads that compress one picture
constexpr int kRowsPerStrip = 64;     // fewer rows are not worth a thread
constexpr uint8_t kFilterUp = 2;      // each byte minus the one above it: flat art becomes runs of zeros
constexpr int kCompressionLevel = 1;  // frames are written often and read once: speed over size
constexpr uint32_t kMaxDecodedSide = 1u << 14;  // pixels
// What deflate asks for with a 32 KB window and memory level 8 (256 KB, its documented need), and its state.
constexpr size_t kZlibBytes = (size_t(1) << 17) + (size_t(1) << 17) + (size_t(16) << 10);

// The casts come before the shifts because a byte of 128 or more, promoted to int, would overflow
// when shifted by 24. Bytes 00 00 10 00 give 4096.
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
  bool argb = false;  // rows of 32-bit ARGB words (B, G, R, A bytes) rather than R, G, B bytes
};

// Bytes that are not cleared when allocated: a block the size of the worst case that is mostly never
// written stays mostly unmapped, so it costs no resident memory.
struct Buffer {
  std::unique_ptr<unsigned char[]> bytes;
  size_t size = 0;
  void reserve(size_t n) {
    if (n <= size) return;
    bytes.reset(new unsigned char[n]);
    size = n;
  }
  unsigned char* data() { return bytes.get(); }
  const unsigned char* data() const { return bytes.get(); }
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
  std::vector<unsigned char> line;    // one filtered row
  std::vector<unsigned char> rgb[2];  // the row and the one above it as RGB, when the picture is ARGB
  Buffer zlib;                        // zlib's state and window
  size_t zlibUsed = 0;
  Buffer out;  // room for the worst case; the first outUsed bytes are the strip's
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
  if (bytes > strip->zlib.size - strip->zlibUsed) return Z_NULL;
  voidpf at = strip->zlib.data() + strip->zlibUsed;
  strip->zlibUsed += bytes;
  return at;
}

void stripFree(voidpf, voidpf) {}

// Buffers are only ever grown: the strips are kept from one picture to the next, so that a shot does not
// map, fault in and clear megabytes each time.
void prepare(const Image& image, Strip* strip) {
  strip->line.resize(static_cast<size_t>(image.width) * 3 + 1);
  for (std::vector<unsigned char>& row : strip->rgb) row.resize(image.argb ? image.width * size_t(3) : 0);
  strip->length = static_cast<uLong>(strip->line.size() * strip->count);
  const size_t room = compressBound(strip->length) + 64;  // and the closing flush
  strip->out.reserve(room);
  strip->zlib.reserve(kZlibBytes);
  strip->zlibUsed = 0;
  strip->outUsed = 0;
  strip->ok = false;
}

// Row y as R, G, B bytes: the picture's own, or converted into `scratch`.
const uint8_t* rgbRow(const Image& image, int y, std::vector<unsigned char>* scratch) {
  const uint8_t* row = image.rows + static_cast<size_t>(y) * image.pitch;
  if (!image.argb) return row;
  unsigned char* out = scratch->data();
  for (int x = 0; x < image.width; ++x, row += 4, out += 3) {
    out[0] = row[2];
    out[1] = row[1];
    out[2] = row[0];
  }
  return scratch->data();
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
  z.avail_out = static_cast<uInt>(strip->out.size);
  strip->adler = adler32(0, nullptr, 0);
  bool ok = true;
  const uint8_t* above =
      strip->first > 0 ? rgbRow(image, strip->first - 1, &strip->rgb[(strip->first - 1) & 1]) : nullptr;
  for (int y = strip->first; ok && y < strip->first + strip->count; ++y) {
    const uint8_t* row = rgbRow(image, y, &strip->rgb[y & 1]);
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
    above = row;
  }
  strip->outUsed = strip->out.size - z.avail_out;
  deflateEnd(&z);
  strip->ok = ok;
}

// Cuts the picture into strips and sizes their buffers (on the calling thread: see Strip).
void layOut(const Image& image, std::vector<Strip>* strips) {
  // Not fitted to the machine's cores: the same picture gives the same file everywhere.
  const int count = std::clamp(image.height / kRowsPerStrip, 1, kMaxStrips);
  strips->resize(count);
  for (int i = 0; i < count; ++i) {
    Strip& s = (*strips)[i];
    s.first = image.height * i / count;
    s.count = image.height * (i + 1) / count - s.first;
    s.last = i + 1 == count;
    prepare(image, &s);
  }
}

bool allCompressed(const std::vector<Strip>& strips) {
  return std::all_of(strips.begin(), strips.end(), [](const Strip& s) { return s.ok; });
}

// The picture's strips, compressed side by side; valid until the next call on this thread.
const std::vector<Strip>& compressAll(const Image& image) {
  thread_local std::vector<Strip> strips;
  layOut(image, &strips);
  std::vector<std::thread> helpers;
  for (size_t i = 1; i < strips.size(); ++i) helpers.emplace_back(compress, std::cref(image), &strips[i]);
  compress(image, &strips[0]);
  for (std::thread& t : helpers) t.join();
  return strips;
}

// PNG chunks straight to a file descriptor (no stdio: the background writer allocates nothing); small
// pieces are gathered first.
class ChunkWriter {
 public:
  explicit ChunkWriter(int fd) : fd_(fd) {}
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
  void put(const unsigned char* bytes, size_t n) {
    if (used_ + n > sizeof small_) flush();
    if (n > sizeof small_) {
      send(bytes, n);
      return;
    }
    std::memcpy(small_ + used_, bytes, n);
    used_ += n;
  }
  // False (errno set) when anything could not be written.
  bool finish() {
    flush();
    return ok_;
  }

 private:
  void flush() {
    send(small_, used_);
    used_ = 0;
  }
  void send(const unsigned char* bytes, size_t n) {
    while (ok_ && n > 0) {
      const ssize_t wrote = ::write(fd_, bytes, n);
      if (wrote < 0 && errno == EINTR) continue;
      ok_ = wrote > 0;
      if (wrote == 0) errno = ENOSPC;
      if (ok_) bytes += wrote, n -= static_cast<size_t>(wrote);
    }
  }

  int fd_;
  unsigned char small_[256];
  size_t used_ = 0;
  uLong crc_ = 0;
  bool ok_ = true;
};

bool writeChunks(int fd, const Image& image, const std::vector<Strip>& strips) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  static const unsigned char kZlibHeader[2] = {0x78, 0x01};  // deflate, 32 KB window, fastest
  ChunkWriter w(fd);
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
  return w.finish();
}

// The compressed strips as the file at `path`; 0, or the errno of the failure (nothing is left behind).
int writeFile(const char* path, const Image& image, const std::vector<Strip>& strips) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int error = writeChunks(fd, image, strips) ? 0 : errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) ::unlink(path);
  return error;
}

bool validSize(int width, int height) {
  return width > 0 && height > 0 && width <= (1 << 16) && height <= (1 << 16);
}

// Long-lived helper threads that share out the parts of one job with the thread that asks for it, so that
// no thread is made (and no memory allocated) per job. Started by the thread that first asks.
class Team {
 public:
  explicit Team(int helpers) : helpers_(helpers) {}
  ~Team() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  Team(const Team&) = delete;
  Team& operator=(const Team&) = delete;

  // Makes the helpers, once: call it on the thread that allocates for the team.
  void start() {
    if (threads_.empty())
      for (int i = 0; i < helpers_; ++i) threads_.emplace_back(&Team::loop, this, i + 1);
  }
  // Runs task(part, worker) for every part below `count`, once each; worker 0 is this thread, the helpers
  // (once started) are 1 to helpers. Returns when every part is done.
  void run(int count, const std::function<void(int, int)>& task) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      task_ = &task;
      count_ = count;
      next_ = 0;
      pending_ = static_cast<int>(threads_.size());
      ++round_;
    }
    wake_.notify_all();
    work(0);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return pending_ == 0; });
  }

 private:
  void work(int worker) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (next_ < count_) {
      const int part = next_++;
      lock.unlock();
      (*task_)(part, worker);
      lock.lock();
    }
  }
  void loop(int worker) {
    unsigned seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
      if (stopping_) return;
      seen = round_;
      lock.unlock();
      work(worker);
      lock.lock();
      if (--pending_ == 0) done_.notify_one();
    }
  }

  const int helpers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> threads_;
  const std::function<void(int, int)>* task_ = nullptr;
  int count_ = 0, next_ = 0, pending_ = 0;
  unsigned round_ = 0;
  bool stopping_ = false;
};

// ---- reading

struct ReadState {
  char message[160] = "";
};

// Must not return: libpng requires an error handler to leave by a jump. The text is copied, cut to
// 159 characters, since decode reads it after the png struct is gone.
void onReadError(png_structp png, png_const_charp message) {
  auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", message);
  png_longjmp(png, 1);
}

// Passing an empty handler keeps libpng from printing warnings to stderr, as its default does.
void onReadWarning(png_structp, png_const_charp) {}

// Any PNG as 8-bit B, G, R, A bytes: ARGB8888 words on the little-endian machines the hosts run on.
void askForArgb(png_structp png, png_infop info) {
  const int type = png_get_color_type(png, info);
  png_set_expand(png);  // palettes and low bit depths to 8 bits, tRNS to alpha
  png_set_strip_16(png);
  // Palette images need no such step, as the expansion above already makes them RGB.
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);  // no effect when there is alpha already
  png_set_bgr(png);
  png_set_interlace_handling(png);
  // Comes after the transformations are set, so that libpng's row layout becomes 4 bytes a pixel,
  // matching the surface.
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
  if (w > kMaxDecodedSide || h > kMaxDecodedSide) png_error(png, "image too large");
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

// ---- decoding on helper threads

// A helper's memory for one decode at a time (used again from its start for the next): libpng's
// allocations, zlib's included, and the file's bytes come from here, so the helper allocates nothing.
struct DecodeArena {
  Buffer block;
  size_t used = 0;
};
constexpr size_t kDecodeArenaBytes = size_t(4) << 20;  // reserved, not touched: rows of 16384 pixels fit
constexpr size_t kReadBufferBytes = size_t(64) << 10;
constexpr int kDecodeHelpers = 3;

void* arenaTake(DecodeArena* arena, size_t n) {
  const size_t bytes = (n + 15) & ~size_t(15);
  if (bytes > arena->block.size - arena->used) return nullptr;
  void* at = arena->block.data() + arena->used;
  arena->used += bytes;
  return at;
}

png_voidp arenaAlloc(png_structp png, png_alloc_size_t n) {
  return arenaTake(static_cast<DecodeArena*>(png_get_mem_ptr(png)), n);  // null: libpng reports it
}

void arenaFree(png_structp, png_voidp) {}

struct FileReader {
  int fd;
  unsigned char* buffer;
  size_t at = 0, end = 0;
};

void readFromFile(png_structp png, png_bytep out, size_t n) {
  auto* r = static_cast<FileReader*>(png_get_io_ptr(png));
  while (n > 0) {
    if (r->at == r->end) {
      const ssize_t got = ::read(r->fd, r->buffer, kReadBufferBytes);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) png_error(png, "Read Error");
      r->at = 0;
      r->end = static_cast<size_t>(got);
    }
    const size_t take = std::min(n, r->end - r->at);
    std::memcpy(out, r->buffer + r->at, take);
    r->at += take;
    out += take;
    n -= take;
  }
}

// As decodeInto, into a surface made by the caller at the size of the file's header.
bool decodeWith(FileReader* reader, SDL_Surface* into, DecodeArena* arena, ReadState* state) {
  png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, state, onReadError, onReadWarning, arena,
                                             arenaAlloc, arenaFree);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, reader, readFromFile);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (w != static_cast<png_uint_32>(into->w) || h != static_cast<png_uint_32>(into->h))
    png_error(png, "size differs from the header read before");
  askForArgb(png, info);
  auto* rows = static_cast<png_bytep*>(png_malloc(png, h * sizeof(png_bytep)));
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = static_cast<png_bytep>(into->pixels) + y * into->pitch;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool decodeOnHelper(const std::string& path, SDL_Surface* into, DecodeArena* arena) {
  arena->used = 0;
  auto* buffer = static_cast<unsigned char*>(arenaTake(arena, kReadBufferBytes));
  const int fd = buffer ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
  if (fd < 0) return false;
  FileReader reader{fd, buffer};
  ReadState state;
  const bool ok = decodeWith(&reader, into, arena, &state);
  ::close(fd);
  return ok;
}

struct DecodeTeam {
  Team team{kDecodeHelpers};
  DecodeArena arenas[kDecodeHelpers + 1];
};

// Made, with its memory, by the first thread that decodes several images at once (the renderer's).
DecodeTeam& decodeTeam() {
  static DecodeTeam team;
  if (team.arenas[0].block.size == 0) {
    for (DecodeArena& arena : team.arenas) arena.block.reserve(kDecodeArenaBytes);
    team.team.start();
  }
  return team;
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

SDL_Surface* makePngSurface(int width, int height) {
  if (width <= 0 || height <= 0 || width > static_cast<int>(kMaxDecodedSide) ||
      height > static_cast<int>(kMaxDecodedSide))
    return nullptr;
  return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
}

void decodePngs(std::vector<PngDecode>* jobs) {
  DecodeTeam& team = decodeTeam();
  team.team.run(static_cast<int>(jobs->size()), [&](int i, int worker) {
    PngDecode& job = (*jobs)[i];
    job.ok = decodeOnHelper(*job.path, job.into, &team.arenas[worker]);
  });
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
  if (!validSize(width, height)) {
    *error = "bad picture size";
    return false;
  }
  const Image image{width, height, pitch, rows};
  const std::vector<Strip>& strips = compressAll(image);
  if (!allCompressed(strips)) {
    *error = "compression failed";
    return false;
  }
  if (int failure = writeFile(path.c_str(), image, strips)) {
    *error = std::strerror(failure);
    return false;
  }
  return true;
}

// ---- writing in the background

namespace {

constexpr int kSlots = 2;  // pictures waiting or being written; a third waits for one to be done

struct Picture {
  std::string path;
  Image image{};
  std::unique_ptr<uint8_t[]> rows;
  size_t rowBytes = 0;
  std::vector<Strip> strips;
  int error = 0;            // errno of a failed write, -1 for failed compression
  bool unreported = false;  // written (or failed) since the caller last looked
};

std::string failureText(const Picture& p) {
  return p.path + ": " + (p.error < 0 ? "compression failed" : std::strerror(p.error));
}

}  // namespace

// Slots are used round: the caller fills slot queued % kSlots, the writer writes slot written % kSlots.
struct PngWriter::Impl {
  std::mutex mutex;
  std::condition_variable changed;
  Picture slots[kSlots];
  unsigned long queued = 0, written = 0;
  bool stopping = false;
  std::thread writer;
  Team crew{kMaxStrips - 1};  // helpers for the strips of the picture being written

  void loop() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return stopping || written != queued; });
      if (written == queued) return;  // stopping, and nothing is left
      Picture& p = slots[written % kSlots];
      lock.unlock();
      crew.run(static_cast<int>(p.strips.size()),
               [&](int strip, int) { compress(p.image, &p.strips[strip]); });
      p.error = allCompressed(p.strips) ? writeFile(p.path.c_str(), p.image, p.strips) : -1;
      lock.lock();
      ++written;
      changed.notify_all();
    }
  }

  // What a slot's last picture left to report, taken on the caller's thread.
  void collect(Picture& p, std::vector<std::string>* failures) {
    if (p.unreported && p.error != 0) failures->push_back(failureText(p));
    p.unreported = false;
  }

  std::vector<std::string> early;  // failures found while slots were taken again
};

PngWriter::PngWriter() : impl_(std::make_unique<Impl>()) {}

PngWriter::~PngWriter() {
  finish();
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->changed.notify_all();
  if (impl_->writer.joinable()) impl_->writer.join();
}

bool PngWriter::write(const std::string& path, int width, int height, const Fill& fill, std::string* error) {
  if (!validSize(width, height)) {
    *error = "bad picture size";
    return false;
  }
  Impl& m = *impl_;
  if (!m.writer.joinable()) {
    m.crew.start();
    m.writer = std::thread(&Impl::loop, &m);
  }
  std::unique_lock<std::mutex> lock(m.mutex);
  m.changed.wait(lock, [&] { return m.queued - m.written < kSlots; });
  Picture& p = m.slots[m.queued % kSlots];
  lock.unlock();  // the writer does not touch this slot until it is queued
  m.collect(p, &m.early);
  const int pitch = width * 4;
  const size_t bytes = static_cast<size_t>(pitch) * height;
  if (p.rowBytes < bytes) {
    p.rows.reset(new uint8_t[bytes]);
    p.rowBytes = bytes;
  }
  if (!fill(p.rows.get(), pitch, error)) return false;
  p.path = path;
  p.image = Image{width, height, pitch, p.rows.get(), true};
  layOut(p.image, &p.strips);
  p.error = 0;
  p.unreported = true;
  lock.lock();
  ++m.queued;
  m.changed.notify_all();
  return true;
}

std::vector<std::string> PngWriter::finish() {
  Impl& m = *impl_;
  {
    std::unique_lock<std::mutex> lock(m.mutex);
    m.changed.wait(lock, [&] { return m.written == m.queued; });
  }
  std::vector<std::string> failures = std::move(m.early);
  m.early.clear();
  for (Picture& p : m.slots) m.collect(p, &failures);
  return failures;
}

}  // namespace eng
