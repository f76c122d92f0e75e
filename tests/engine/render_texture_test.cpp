// Images are measured from their PNG header when a sprite is made and decoded when first drawn.
#include <gmock/gmock.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/png.h"
#include "engine/render.h"
#include "engine/sprite.h"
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
    renderer.reset(eng::Renderer::createOffscreen(960, 640));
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

// Files that are not there, are no PNG at all or are larger than any texture are reported when the sprite is
// made.
TEST_F(TextureTest, AMissingOrNonPngFileIsReportedWhenTheSpriteIsMade) {
  const std::string text = copyOf("words.png", "not an image at all, just words");
  const std::string shortPng = copyOf("short.png", std::string("\x89PNG\r\n\x1a\n", 8));
  const std::string nowhere = scratch.file("nowhere.png");
  const std::string huge =
      copyOf("huge.png", bytesOf(std::string(MARKETDAY_TEST_DATA) + "/engine/data/render_huge_header.png"));
  struct Case {
    std::string file, line;
  } cases[] = {
      {nowhere, "image \"" + nowhere + "\" not found"},
      {text, "image \"" + text + "\" could not be read: "},
      {shortPng, "image \"" + shortPng + "\" could not be read: "},
      // Refused from its header, before 1 GiB is allocated for pixels it does not even hold.
      {huge, "image \"" + huge + "\" could not be read: image is 16384 x 16384 pixels, larger than 4096"},
  };
  for (const Case& c : cases) {
    events_.clear();
    eng::Sprite* sprite = eng::Sprite::create(c.file);
    EXPECT_FALSE(sprite->hasImage()) << c.file;
    EXPECT_EQ(sprite->contentSize().width, 64) << c.file;
    EXPECT_THAT(logs(), ElementsAre(StartsWith(c.line))) << c.file;
  }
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
