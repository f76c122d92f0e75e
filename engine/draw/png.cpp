#include "engine/draw/png.h"

#include <SDL.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace eng {

namespace {

constexpr size_t kHeaderBytes = 24;  // the signature and the IHDR chunk up to the height

uint32_t bigEndian(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

bool sizeInHeader(const unsigned char* head, int* width, int* height) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
  const uint32_t w = bigEndian(head + 16), h = bigEndian(head + 20);
  if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

struct ReadState {
  char message[160] = "";
};

void onReadError(png_structp png, png_const_charp message) {
  auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", message);
  png_longjmp(png, 1);
}

void onReadWarning(png_structp, png_const_charp) {}

struct Bytes {
  const uint8_t* at;
  size_t left;
};

void readFromBytes(png_structp png, png_bytep out, size_t n) {
  auto* in = static_cast<Bytes*>(png_get_io_ptr(png));
  if (n > in->left) png_error(png, "file ends too early");
  std::memcpy(out, in->at, n);
  in->at += n;
  in->left -= n;
}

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

// Where libpng reads from: a file, or bytes in memory.
struct Source {
  FILE* file;
  Bytes* bytes;
};

// An ARGB8888 surface whose pixels are not cleared first: the decoder writes every one of them. SDL frees
// them with the surface (the buffer is SDL's own allocation, not marked as the caller's).
SDL_Surface* uninitialisedSurface(int w, int h) {
  const size_t pitch = static_cast<size_t>(w) * 4;
  void* pixels = SDL_malloc(pitch * static_cast<size_t>(h));
  if (!pixels) return nullptr;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, static_cast<int>(pitch), SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    SDL_free(pixels);
    return nullptr;
  }
  surface->flags &= ~SDL_PREALLOC;
  return surface;
}

// Only plain data lives between setjmp and the jumps (`rows` and the surface belong to the caller).
bool decodeInto(Source source, SDL_Surface** out, std::vector<png_bytep>* rows, ReadState* state) {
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
  if (source.file)
    png_init_io(png, source.file);
  else
    png_set_read_fn(png, source.bytes, readFromBytes);
  png_set_user_limits(png, kMaxImageSide, kMaxImageSide);  // libpng refuses larger headers itself
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  askForArgb(png, info);
  *out = uninitialisedSurface(static_cast<int>(w), static_cast<int>(h));
  if (!*out) png_error(png, "out of memory");
  rows->resize(h);
  for (png_uint_32 y = 0; y < h; ++y) (*rows)[y] = static_cast<png_bytep>((*out)->pixels) + y * (*out)->pitch;
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

SDL_Surface* decode(Source source, std::string* error) {
  ReadState state;
  SDL_Surface* surface = nullptr;
  std::vector<png_bytep> rows;
  if (decodeInto(source, &surface, &rows, &state)) return surface;
  SDL_FreeSurface(surface);
  *error = state.message[0] ? state.message : "unreadable";
  return nullptr;
}

}  // namespace

SDL_Surface* decodePng(const std::string& path, std::string* error) {
  int w = 0, h = 0;
  if (readPngSize(path, &w, &h) && !acceptableImageSize(w, h, error)) return nullptr;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    *error = std::strerror(errno);
    return nullptr;
  }
  SDL_Surface* surface = decode(Source{file, nullptr}, error);
  std::fclose(file);
  return surface;
}

SDL_Surface* decodePngBytes(const uint8_t* bytes, size_t size, std::string* error) {
  int w = 0, h = 0;
  if (size >= kHeaderBytes && sizeInHeader(bytes, &w, &h) && !acceptableImageSize(w, h, error))
    return nullptr;
  Bytes in{bytes, size};
  return decode(Source{nullptr, &in}, error);
}

bool readPngSize(const std::string& path, int* width, int* height) {
  unsigned char head[kHeaderBytes];
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  const bool whole = std::fread(head, 1, sizeof head, f) == sizeof head;
  std::fclose(f);
  return whole && sizeInHeader(head, width, height);
}

bool acceptableImageSize(int width, int height, std::string* error) {
  if (width <= kMaxImageSide && height <= kMaxImageSide) return true;
  *error = "image is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, larger than " +
           std::to_string(kMaxImageSide) + " on a side";
  return false;
}

bool writeRgbPng(const std::string& path, int width, int height, const uint8_t* rows, int pitch,
                 std::string* error) {
  if (width <= 0 || height <= 0 || pitch < width * 3) {
    *error = "bad picture size";
    return false;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  image.flags = PNG_IMAGE_FLAG_FAST;  // frames are written often and read once
  if (png_image_write_to_file(&image, path.c_str(), 0, rows, pitch, nullptr)) return true;
  *error = image.message;  // libpng removes a file it could not finish
  png_image_free(&image);
  return false;
}

}  // namespace eng
