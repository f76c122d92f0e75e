// Images are measured from their PNG header when a sprite is made and decoded when first drawn.
#include <SDL.h>
#include <gmock/gmock.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/draw/png.h"
#include "engine/draw/render.h"
#include "engine/draw/sdl/sdl_renderer.h"
#include "engine/draw/sprite.h"
#include "engine/draw/texture_size.h"
#include "render_testing.h"

namespace {

using render_testing::describe;
using render_testing::near;
using render_testing::Picture;
using render_testing::RenderTest;
using render_testing::Rgb;
using render_testing::Scratch;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

constexpr Rgb kRed{255, 0, 0}, kYellow{255, 255, 0}, kPlaceholderGrey{200, 200, 200};

// Headers alone, claiming more pixels than any texture holds (little-endian sizes but for JPEG's).
const std::string kHugeGif("GIF89a\x20\x4e\x2c\x01\x00\x00\x00", 13);
const std::string kHugeBmp = std::string("BM", 2) + std::string(12, '\0') + std::string("\x28\0\0\0", 4) +
                             std::string("\x2c\x01\0\0\x20\x4e\0\0", 8) + std::string(8, '\0');
// SOI, an APP0 segment of 16 bytes, then the frame header: precision, height 200, width 5000.
const std::string kHugeJpeg = std::string("\xff\xd8\xff\xe0\x00\x10", 6) + std::string(14, '\0') +
                              std::string("\xff\xc0\x00\x11\x08\x00\xc8\x13\x88\x03", 10) +
                              std::string(15, '\0');
// Extended WebP: canvas width - 1 and height - 1 in 24 bits each.
const std::string kHugeWebp = std::string("RIFF\x1a\0\0\0WEBPVP8X\x0a\0\0\0", 20) + std::string(4, '\0') +
                              std::string("\x3f\x1f\x00\x02\x00\x00", 6);

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class TextureTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    renderer.reset(eng::createSdlOffscreenRenderer(960, 640));
    ASSERT_NE(renderer, nullptr);
    scene = stage(nullptr);
  }
  void TearDown() override {
    RenderTest::TearDown();
    renderer.reset();
  }
  eng::Sprite* show(const std::string& file) {
    eng::Sprite* s = eng::Sprite::create(file);
    s->setPosition(480, 320);
    s->setScale(50);
    scene->addChild(s);
    return s;
  }
  Picture shoot() {
    renderer->drawFrame();
    EXPECT_TRUE(renderer->savePNG(scratch.file("frame.png")));
    return Picture(scratch.file("frame.png"));
  }
  // A copy of a test image under a name no other test uses (failures are logged once per file).
  std::string copyOf(const std::string& name, const std::string& bytes) {
    std::string path = scratch.file(name);
    write(path, bytes);
    return path;
  }

  Scratch scratch;
  std::unique_ptr<eng::Renderer> renderer;
  eng::Scene* scene = nullptr;
};

TEST_F(TextureTest, APngIsMeasuredWhenMadeAndDecodedWhenFirstDrawn) {
  eng::Sprite* sprite = show("render_quads.png");
  ASSERT_TRUE(sprite->hasImage());
  EXPECT_EQ(sprite->contentSize().width, 4);
  EXPECT_EQ(sprite->contentSize().height, 4);
  frames(3);  // stepping without a renderer never needs the pixels
  EXPECT_FALSE(sprite->texture()->isDecoded());
  // Emptying the cache before the first draw leaves the sprite its image.
  eng::TextureCache::instance().removeAllTextures();
  Picture picture = shoot();
  EXPECT_TRUE(sprite->texture()->isDecoded());
  ASSERT_TRUE(picture.ok());
  EXPECT_TRUE(near(picture.atDesign(430, 370), kRed)) << describe(picture.atDesign(430, 370));
  EXPECT_TRUE(near(picture.atDesign(530, 270), kYellow)) << describe(picture.atDesign(530, 270));
  EXPECT_THAT(logs(), IsEmpty());
}

// A scene that fades in has its images decoded while the old one darkens, so that its first frame decodes
// nothing; hidden sprites too, as they may be shown at any moment.
TEST_F(TextureTest, AFadingInSceneIsDecodedBeforeItIsShown) {
  eng::director().setRenderer(renderer.get());
  eng::director().setDrawEveryFrame(true);
  frames(1);
  eng::Scene* next = eng::Scene::create();
  eng::Sprite* shown = eng::Sprite::create("render_quads.png");
  eng::Sprite* hidden = eng::Sprite::create("render_white.png");
  hidden->setVisible(false);
  next->addChild(shown);
  next->addChild(hidden);
  eng::director().replaceScene(next, 0.5f);
  frames(2);  // the change begins, then its first faded frame
  ASSERT_TRUE(eng::director().isTransitioning());
  EXPECT_TRUE(shown->texture()->isDecoded());
  EXPECT_TRUE(hidden->texture()->isDecoded());
  EXPECT_THAT(logs(), IsEmpty());
}

// The header is whole, the image data after it is not: found only when drawn, logged once, and the
// sprite keeps its size and shows a placeholder.
TEST_F(TextureTest, ADamagedPngBodyIsLoggedOnceAndDrawnAsAPlaceholder) {
  const std::string good = bytesOf(std::string(MARKETDAY_TEST_DATA) + "/engine/data/render_quads.png");
  ASSERT_GT(good.size(), 40u);
  const std::string path = copyOf("damaged.png", good.substr(0, 33) + std::string(40, '\x5a'));
  eng::Sprite* sprite = show(path);
  eng::Sprite* sound = show("render_white.png");  // decoded in the same frame, beside the damaged one
  sound->setPosition(100, 100);
  sound->setScale(1);
  ASSERT_TRUE(sprite->hasImage());
  EXPECT_EQ(sprite->contentSize().width, 4);
  EXPECT_THAT(logs(), IsEmpty());
  Picture picture = shoot();
  EXPECT_TRUE(sound->texture()->isDecoded());
  EXPECT_FALSE(sprite->texture()->isDecoded());
  shoot();
  shoot();
  EXPECT_THAT(logs(), ElementsAre(StartsWith("image \"" + path + "\" could not be read: ")));
  ASSERT_TRUE(picture.ok());
  // A corner of the 200 x 200 placeholder, clear of its label and outline.
  EXPECT_TRUE(near(picture.atDesign(400, 390), kPlaceholderGrey)) << describe(picture.atDesign(400, 390));
}

// Several damaged images decoded in the same frame, each in its own way: every one gets its line, once,
// whether the frame draws them or a fade decodes them ahead.
TEST_F(TextureTest, EveryDamagedImageOfABatchIsLoggedOnce) {
  const std::string good = bytesOf(std::string(MARKETDAY_TEST_DATA) + "/engine/data/render_quads.png");
  ASSERT_GT(good.size(), 60u);
  const std::string zeroed =
      good.substr(0, good.size() / 2) + std::string(20, '\0') + good.substr(good.size() / 2 + 20);
  const std::vector<std::string> bodies = {good.substr(0, 60), good.substr(0, 33) + std::string(40, '\x5a'),
                                           zeroed, good.substr(0, good.size() - 8)};
  for (bool ahead : {false, true}) {
    events_.clear();
    std::vector<std::string> paths;
    eng::Scene* next = ahead ? eng::Scene::create() : scene;
    for (size_t i = 0; i < bodies.size(); ++i) {
      paths.push_back(copyOf((ahead ? "ahead" : "drawn") + std::to_string(i) + ".png", bodies[i]));
      eng::Sprite* sprite = eng::Sprite::create(paths.back());
      sprite->setPosition(480, 320);
      next->addChild(sprite);
    }
    next->addChild(eng::Sprite::create("render_white.png"));
    if (ahead) {
      eng::director().setRenderer(renderer.get());
      eng::director().setDrawEveryFrame(true);
      eng::director().replaceScene(next, 0.5f);
      frames(30);
    } else {
      shoot();
      shoot();
    }
    std::vector<::testing::Matcher<const std::string&>> lines;
    for (const std::string& path : paths)
      lines.push_back(StartsWith("image \"" + path + "\" could not be read: "));
    EXPECT_THAT(logs(), ::testing::UnorderedElementsAreArray(lines)) << (ahead ? "decoded ahead" : "drawn");
  }
}

// Files that are not there, are no PNG at all or are larger than any texture are reported when the sprite is
// made.
TEST_F(TextureTest, AMissingOrNonPngFileIsReportedWhenTheSpriteIsMade) {
  const std::string text = copyOf("words.png", "not an image at all, just words");
  const std::string shortPng = copyOf("short.png", std::string("\x89PNG\r\n\x1a\n", 8));
  const std::string nowhere = scratch.file("nowhere.png");
  struct Case {
    std::string file, line;
  };
  const std::string huge =
      copyOf("huge.png", bytesOf(std::string(MARKETDAY_TEST_DATA) + "/engine/data/render_huge_header.png"));
  auto refused = [&](const std::string& name, const std::string& bytes, const char* size) {
    const std::string path = copyOf(name, bytes);
    return Case{path,
                "image \"" + path + "\" could not be read: image is " + size + " pixels, larger than 4096"};
  };
  const Case cases[] = {
      {nowhere, "image \"" + nowhere + "\" not found"},
      {text, "image \"" + text + "\" could not be read: "},
      {shortPng, "image \"" + shortPng + "\" could not be read: "},
      // Refused from its header, before 1 GiB is allocated for pixels it does not even hold.
      {huge, "image \"" + huge + "\" could not be read: image is 16384 x 16384 pixels, larger than 4096"},
      // Other formats are refused from their headers as well, before SDL_image allocates their pixels.
      refused("huge.gif", kHugeGif, "20000 x 300"),
      refused("huge.bmp", kHugeBmp, "300 x 20000"),
      refused("huge.jpg", kHugeJpeg, "5000 x 200"),
      refused("huge.webp", kHugeWebp, "8000 x 3"),
  };
  for (const Case& c : cases) {
    events_.clear();
    eng::Sprite* sprite = eng::Sprite::create(c.file);
    EXPECT_FALSE(sprite->hasImage()) << c.file;
    EXPECT_EQ(sprite->contentSize().width, 64) << c.file;
    EXPECT_THAT(logs(), ElementsAre(StartsWith(c.line))) << c.file;
  }
}

// Sizes as each header gives them, against those of the huge ones above and of images SDL_image decodes.
TEST_F(TextureTest, OtherFormatsAreMeasuredFromTheirHeaders) {
  struct Case {
    std::string name, bytes;
    int w, h;
  } cases[] = {
      {"a.gif", kHugeGif, 20000, 300},
      {"a.bmp", kHugeBmp, 300, 20000},
      {"a.jpg", kHugeJpeg, 5000, 200},
      {"a.webp", kHugeWebp, 8000, 3},
      {"a.txt", "not an image at all, just words", 0, 0},
      {"cut.jpg", kHugeJpeg.substr(0, 25), 0, 0},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(eng::readImageSize(copyOf(c.name, c.bytes), &w, &h), c.w > 0) << c.name;
    EXPECT_EQ(w, c.w) << c.name;
    EXPECT_EQ(h, c.h) << c.name;
  }
  // A real BMP within the limit is measured right and still decoded.
  SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(small, nullptr);
  const std::string bmp = scratch.file("small.bmp");
  ASSERT_EQ(SDL_SaveBMP(small, bmp.c_str()), 0);
  SDL_FreeSurface(small);
  int w = 0, h = 0;
  EXPECT_TRUE(eng::readImageSize(bmp, &w, &h));
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 5);
  eng::Sprite* sprite = eng::Sprite::create(bmp);
  EXPECT_TRUE(sprite->hasImage());
  EXPECT_EQ(sprite->contentSize().width, 7);
  EXPECT_THAT(logs(), IsEmpty());
}

}  // namespace

namespace {

// Pictures written by the frame writer read back pixel for pixel, whatever their shape: a single row, fewer
// rows than one thread takes, and an odd size cut into several strips.
TEST(PngWriteTest, WrittenPicturesReadBackExactly) {
  Scratch scratch;
  struct Case {
    int width, height;
  } cases[] = {{1, 1}, {37, 1}, {5, 63}, {301, 257}, {960, 640}};
  for (const Case& c : cases) {
    const int pitch = c.width * 3 + 5;  // rows need not be packed
    std::vector<uint8_t> rows(static_cast<size_t>(pitch) * c.height);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>((i * 7919) >> 3 ^ i / 97);
    const std::string path = scratch.file("w.png");
    std::string error;
    ASSERT_TRUE(eng::writeRgbPng(path, c.width, c.height, rows.data(), pitch, &error)) << error;
    int w = 0, h = 0;
    ASSERT_TRUE(eng::readPngSize(path, &w, &h));
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    Picture back(path);
    ASSERT_TRUE(back.ok()) << c.width << "x" << c.height;
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const uint8_t* p = rows.data() + y * pitch + x * 3;
        const Rgb got = back.at(x, y);
        wrong += got.r != p[0] || got.g != p[1] || got.b != p[2];
      }
    EXPECT_EQ(wrong, 0) << c.width << "x" << c.height;
  }
}

TEST(PngWriteTest, AnUnwritablePathFailsWithAReason) {
  Scratch scratch;
  const uint8_t pixel[3] = {1, 2, 3};
  std::string error;
  EXPECT_FALSE(eng::writeRgbPng(scratch.file("no/such/x.png"), 1, 1, pixel, 3, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace

namespace {

// ARGB words of a surface in the renderer's format.
std::vector<uint32_t> argbOf(SDL_Surface* s) {
  std::vector<uint32_t> out;
  SDL_Surface* argb = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  if (!argb) return out;
  for (int y = 0; y < argb->h; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
    out.insert(out.end(), row, row + argb->w);
  }
  SDL_FreeSurface(argb);
  return out;
}

// The quick decoder gives what SDL_image gives, for the kinds of PNG there are: RGBA, RGB and a palette.
TEST(PngReadTest, DecodesAsSdlImageDoes) {
  Scratch scratch;
  const std::string rgb = scratch.file("rgb.png"), palette = scratch.file("palette.png");
  const uint8_t rows[2 * 6] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 99, 199};
  std::string error;
  ASSERT_TRUE(eng::writeRgbPng(rgb, 2, 2, rows, 6, &error)) << error;
  SDL_Surface* indexed = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 8, SDL_PIXELFORMAT_INDEX8);
  ASSERT_NE(indexed, nullptr);
  const SDL_Color colors[3] = {{10, 20, 30, 255}, {200, 100, 0, 255}, {0, 0, 0, 255}};
  SDL_SetPaletteColors(indexed->format->palette, colors, 0, 3);
  for (int i = 0; i < 6; ++i)
    static_cast<uint8_t*>(indexed->pixels)[(i / 3) * indexed->pitch + i % 3] = i % 3;
  ASSERT_EQ(IMG_SavePNG(indexed, palette.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(indexed);
  for (const std::string& path :
       {std::string(MARKETDAY_TEST_DATA) + "/engine/data/render_quads.png", rgb, palette}) {
    SDL_Surface* ours = eng::decodePng(path, &error);
    ASSERT_NE(ours, nullptr) << path << ": " << error;
    SDL_Surface* theirs = IMG_Load(path.c_str());
    ASSERT_NE(theirs, nullptr) << path;
    EXPECT_EQ(ours->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888)) << path;
    EXPECT_EQ(argbOf(ours), argbOf(theirs)) << path;
    SDL_FreeSurface(ours);
    SDL_FreeSurface(theirs);
  }
}

}  // namespace

namespace {

// A header larger than any texture is refused with its size, from a file or from bytes alike, with nothing
// decoded: the data after it holds a few bytes, not the gigabyte it claims.
TEST(PngReadTest, AnImageLargerThanAnyTextureIsRefused) {
  const std::string path = std::string(MARKETDAY_TEST_DATA) + "/engine/data/render_huge_header.png";
  const std::string bytes = bytesOf(path);
  std::string fromFile, fromBytes;
  EXPECT_EQ(eng::decodePng(path, &fromFile), nullptr);
  EXPECT_EQ(eng::decodePngBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &fromBytes),
            nullptr);
  for (const std::string& error : {fromFile, fromBytes})
    EXPECT_EQ(error, "image is 16384 x 16384 pixels, larger than 4096 on a side");
}

}  // namespace
