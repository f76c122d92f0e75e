// Pictures written in the background and images decoded together give exactly what the direct calls give.
#include <gmock/gmock.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/png.h"
#include "render_testing.h"

namespace {

using render_testing::Scratch;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks the background PNG writer and the batch decoder against the direct calls, by whole files
// or by pixel words. Rows makes repeatable RGB pictures from a seed; its fill() hands them to the
// writer as a callback, while its raw bytes go straight to writeRgbPng, and the two files must
// match. A queued file may only be read after finish() or after the writer is gone, since write()
// can return true before the file is written.
std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Rows {
  int width, height, pitch;
  std::vector<uint8_t> bytes;
  Rows(int w, int h, unsigned seed) : width(w), height(h), pitch(w * 3), bytes(size_t(w) * 3 * h) {
    // The shift binds tighter than the xor, and the cast keeps the low byte: with seed 1, byte 0
    // is 7919 >> 3 = 989, stored as 221. Another seed gives other bytes for the same size.
    for (size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<uint8_t>(((i + seed) * 7919) >> 3 ^ i / 97);
  }
  // The rows as the renderer gives them: ARGB words, B, G, R, A in memory.
  eng::PngWriter::Fill fill() const {
    // The lambda keeps a pointer to this Rows, so the Rows must outlive each call of the fill. The
    // parameter hides the member of the same name, hence this->pitch for the source rows.
    return [this](uint8_t* rows, int pitch, std::string*) {
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const uint8_t* from = bytes.data() + size_t(y) * this->pitch + x * 3;
          uint8_t* to = rows + size_t(y) * pitch + x * 4;
          // Red and blue swap places. Alpha varies with x and wraps (x = 20 gives 260, stored as
          // 4); the direct writer gets no alpha, so the files can only match if the writer drops
          // it.
          to[0] = from[2], to[1] = from[1], to[2] = from[0], to[3] = static_cast<uint8_t>(x * 13);
        }
      return true;
    };
  }
};

// More pictures than the writer has slots, of every shape the strips are cut in (263 rows: strips start on
// odd rows too), each byte for byte the direct writer's file.
TEST(PngWriterTest, WritesWhatTheDirectWriterWrites) {
  Scratch scratch;
  const Rows pictures[] = {{1, 1, 0},    {37, 1, 1},    {5, 63, 2},   {301, 257, 3},
                           {33, 263, 6}, {960, 640, 4}, {960, 640, 5}};
  // Declared after scratch, so it is destroyed first and its folder still exists while it
  // finishes.
  eng::PngWriter writer;
  std::string error;
  for (size_t i = 0; i < std::size(pictures); ++i) {
    const Rows& p = pictures[i];
    ASSERT_TRUE(writer.write(scratch.file("queued" + std::to_string(i) + ".png"), p.width, p.height, p.fill(),
                             &error))
        << error;
  }
  EXPECT_THAT(writer.finish(), IsEmpty());
  for (size_t i = 0; i < std::size(pictures); ++i) {
    const Rows& p = pictures[i];
    const std::string direct = scratch.file("direct.png");
    ASSERT_TRUE(eng::writeRgbPng(direct, p.width, p.height, p.bytes.data(), p.pitch, &error)) << error;
    EXPECT_EQ(bytesOf(scratch.file("queued" + std::to_string(i) + ".png")), bytesOf(direct)) << i;
  }
}

TEST(PngWriterTest, ANameWrittenTwiceEndsAsTheLaterPicture) {
  Scratch scratch;
  // Both have the same size, so only the pixels tell which picture won.
  const Rows first(300, 200, 1), second(300, 200, 2);
  const std::string path = scratch.file("twice.png"), direct = scratch.file("direct.png");
  std::string error;
  {
    eng::PngWriter writer;  // waits for its pictures when it goes
    ASSERT_TRUE(writer.write(path, first.width, first.height, first.fill(), &error));
    ASSERT_TRUE(writer.write(path, second.width, second.height, second.fill(), &error));
  }
  ASSERT_TRUE(
      eng::writeRgbPng(direct, second.width, second.height, second.bytes.data(), second.pitch, &error));
  EXPECT_EQ(bytesOf(path), bytesOf(direct));
}

TEST(PngWriterTest, FailuresAreToldOnceByFinish) {
  Scratch scratch;
  const Rows p(4, 4, 0);
  const std::string missing = scratch.file("no/such/x.png");
  eng::PngWriter writer;
  std::string error;
  EXPECT_TRUE(writer.write(missing, p.width, p.height, p.fill(), &error));  // found when it is written
  EXPECT_THAT(writer.finish(), ElementsAre(missing + ": No such file or directory"));
  EXPECT_THAT(writer.finish(), IsEmpty());

  auto unreadable = [](uint8_t*, int, std::string* why) {
    *why = "no frame";
    return false;
  };
  // A fill that fails makes write() itself fail, with the fill's reason in error. Such refusals,
  // like the zero width below, are not told again by finish().
  EXPECT_FALSE(writer.write(scratch.file("unread.png"), 4, 4, unreadable, &error));
  EXPECT_EQ(error, "no frame");
  EXPECT_FALSE(writer.write(scratch.file("empty.png"), 0, 4, p.fill(), &error));
  EXPECT_THAT(writer.finish(), IsEmpty());
  // bytesOf gives an empty string for a file that cannot be opened, so this holds when no file was
  // made.
  EXPECT_EQ(bytesOf(scratch.file("unread.png")), "");
}

std::vector<uint32_t> wordsOf(SDL_Surface* s) {
  std::vector<uint32_t> out;
  for (int y = 0; y < s->h; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    // Only s->w words of each row are taken; bytes between the row's end and the next pitch step
    // are not compared.
    out.insert(out.end(), row, row + s->w);
  }
  return out;
}

// Decoding together gives the pixels one by one gives; a damaged file fails alone and is left as it was.
TEST(PngDecodeTest, TogetherAsOneByOne) {
  Scratch scratch;
  const Rows wide(700, 90, 3);
  std::string error;
  const std::string written = scratch.file("written.png"), cut = scratch.file("cut.png");
  ASSERT_TRUE(eng::writeRgbPng(written, wide.width, wide.height, wide.bytes.data(), wide.pitch, &error));
  const std::string whole = bytesOf(written);
  // Half the file keeps the header, so readPngSize still succeeds on it and only the decoding
  // fails. The temporary stream closes at the end of this statement, before anything reads the
  // file.
  std::ofstream(cut, std::ios::binary) << whole.substr(0, whole.size() / 2);
  const std::string paths[] = {std::string(MARKETDAY_TEST_DATA) + "/engine/data/render_quads.png", written,
                               cut, written};
  std::vector<eng::PngDecode> jobs;
  for (const std::string& path : paths) {
    int w = 0, h = 0;
    ASSERT_TRUE(eng::readPngSize(path, &w, &h)) << path;
    // The job points at the string in paths, which therefore must outlive jobs.
    jobs.push_back(eng::PngDecode{&path, eng::makePngSurface(w, h)});
    ASSERT_NE(jobs.back().into, nullptr);
  }
  eng::decodePngs(&jobs);
  for (eng::PngDecode& job : jobs) {
    SDL_Surface* alone = eng::decodePng(*job.path, &error);
    EXPECT_EQ(job.ok, alone != nullptr) << *job.path;
    if (job.ok && alone) {
      EXPECT_EQ(wordsOf(job.into), wordsOf(alone)) << *job.path;
    }
    SDL_FreeSurface(alone);
    SDL_FreeSurface(job.into);
  }
  // The loop only asks that both ways agree; this makes sure that the cut file really failed.
  EXPECT_FALSE(jobs[2].ok);
  EXPECT_EQ(eng::makePngSurface(1 << 15, 1), nullptr);  // larger than any decode allows
}

}  // namespace
