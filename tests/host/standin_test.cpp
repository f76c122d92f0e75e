// The Java part's stand-in in headless runs: what "sim" answers, when, and what it leaves behind.
#include <SDL_image.h>
#include <dirent.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/core/observe.h"
#include "engine/services/files.h"
#include "engine/services/java.h"
#include "host/desktop/java_standin.h"
#include "tests/host/host_testing.h"

namespace {

using host_testing::RunnerTest;

class StandIn : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    options_.java = "sim";
  }
  std::vector<std::string> gallery() const {
    std::vector<std::string> names;
    if (DIR* d = opendir((options_.dataDir + "/gallery").c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The banner answer comes 0.5 s after the launch asked for it (frame 15) and squeezes the scenes that follow.
TEST_F(StandIn, BannerAnswerSqueezesTheNextScene) {
  ASSERT_EQ(run("until scene MainMenu 15\nexpect key int adData 50\nexpect key bool scaleY true\ntree menu\n",
                false),
            0)
      << errors_;
  std::vector<std::string> answers = traced("recv");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_NE(answers[0].find("\"f\":15,\"t\":0.5,"), std::string::npos) << answers[0];
  EXPECT_NE(answers[0].find("returnFromBanner"), std::string::npos);
  json_t* tree = json_load_file((options_.shotsDir + "/menu.json").c_str(), 0, nullptr);
  json_t* layer = json_array_get(json_object_get(tree, "children"), 0);
  json_t* box = json_object_get(layer, "box");
  EXPECT_DOUBLE_EQ(json_number_value(json_array_get(box, 3)), 590)
      << "640 design units less the 50-pixel banner";
  json_decref(tree);
}

TEST_F(StandIn, SilentAnswersNothing) {
  options_.java = "silent";
  ASSERT_EQ(run("wait 2\n"), 0) << errors_;
  EXPECT_TRUE(traced("recv").empty());
}

long frameOf(const std::string& line) {
  return std::strtol(line.c_str() + line.find("\"f\":") + 4, nullptr, 10);
}

// The rewarded card covers the screen for 3 s (touches do not reach the game), then "returnFromUnity" "10".
TEST_F(StandIn, RewardedVideoAnswersAfterThreeSeconds) {
  const char* script =
      "tapnode reward\n"
      "tapnode button\n"
      "expect key int downs 1\n"
      "wait 3\n"
      "expect key bool video10Viewed true\n"
      "tapnode button\n"
      "expect key bool buttonTapped true\n";
  ASSERT_EQ(run(script), 0) << errors_;
  long asked = -1, answered = -1;
  for (const std::string& line : traced("send"))
    if (line.find("callUnityAd10") != std::string::npos) asked = frameOf(line);
  for (const std::string& line : traced("recv"))
    if (line.find("returnFromUnity") != std::string::npos &&
        line.find("bundleid\\\":\\\"10") != std::string::npos)
      answered = frameOf(line);
  ASSERT_GE(asked, 0) << trace_;
  EXPECT_EQ(answered - asked, 90) << trace_;
}

TEST_F(StandIn, SavePhotoAddsNumberedPngsToTheGallery) {
  ASSERT_EQ(run("tapnode photo\nframes 3\ntapnode photo\nframes 3\n"), 0) << errors_;
  std::vector<std::string> names = gallery();
  ASSERT_EQ(names, (std::vector<std::string>{"photo-0001.png", "photo-0002.png"}));
  std::string png = host_testing::readFile(options_.dataDir + "/gallery/" + names.back());
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png, host_testing::readFile(options_.dataDir + "/GalleryImageName.png"));
}

// readdir that fails after one entry, as a 32-bit build without 64-bit file offsets does at the first large
// inode number.
int entriesBeforeFailure = 0;
dirent* readdirThatFails(DIR* d) {
  if (entriesBeforeFailure-- > 0) return readdir(d);
  errno = EOVERFLOW;
  return nullptr;
}

// The next photo's number is one past the highest photo in the gallery; a gallery that cannot be read to its
// end has none, so that no photo is saved over another.
TEST(StandInGallery, NextPhotoNumberCountsOnlyAGalleryReadToItsEnd) {
  struct Case {
    const char* name;
    std::vector<const char*> files;
    host::ReadEntry read;
    std::optional<int> number;
  };
  const Case cases[] = {
      {"empty", {}, readdir, 1},
      {"photos",
       {"photo-0002.png", "photo-0010.png", "photo-0011.jpg", "other.png", "photo-x.png"},
       readdir,
       11},
      {"absent", {nullptr}, readdir, std::nullopt},
      {"read fails", {"photo-0001.png", "photo-0002.png"}, readdirThatFails, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::ScratchDir scratch("standin-gallery");
    ASSERT_TRUE(scratch.ok());
    const std::string gallery = scratch.file("gallery");
    const bool absent = !c.files.empty() && !c.files[0];
    if (!absent) {
      ASSERT_TRUE(std::filesystem::create_directory(gallery));
    }
    for (const char* file : c.files)
      if (file) std::ofstream(gallery + "/" + file) << "picture";
    entriesBeforeFailure = 1;
    errno = 0;
    const std::optional<int> number = host::nextPhotoNumber(gallery, c.read);
    EXPECT_EQ(number, c.number);
    if (!c.number) {
      EXPECT_NE(errno, 0);
    }
  }
}

// A stand-in of its own, without a game: a fresh writable folder that holds a captured photo.
class StandInAlone : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.ok());
    eng::director().reset();
    eng::files().setWritablePath(scratch_.path() + "/");
    std::ofstream(scratch_.file("GalleryImageName.png")) << "picture";
  }
  void TearDown() override { eng::director().reset(); }
  // The game's "savePhoto", and the frame after it.
  void savePhoto(host::JavaStandIn& standIn) {
    ASSERT_TRUE(eng::callStaticVoidMethod(msg::javaClass, msg::javaMethod, msg::javaSignature,
                                          host::javaMessage(msg::savePhoto, "")));
    standIn.tick();
  }
  test_support::ScratchDir scratch_{"standin-alone"};
};

// A gallery that cannot be listed saves nothing and says so, once, naming the folder.
TEST_F(StandInAlone, AnUnlistableGallerySavesNoPhoto) {
  std::ofstream(scratch_.file("gallery")) << "a file where the gallery should be";
  host::JavaStandIn standIn(host::JavaStandIn::Mode::Sim, scratch_.file("gallery"));
  standIn.install();
  std::vector<std::string> lines;
  const eng::ObserverId observer = eng::addObserver([&lines](const eng::Event& e) {
    if (e.kind == eng::Ev::Log) lines.push_back(e.a);
  });
  savePhoto(standIn);
  eng::removeObserver(observer);
  EXPECT_EQ(standIn.view().notice, "The photo could not be saved");
  EXPECT_EQ(lines, (std::vector<std::string>{"java sim: savePhoto: cannot list the gallery " +
                                             scratch_.file("gallery") + ": Not a directory"}));
}

// A pixel of a shot as 0xRRGGBB, or 0x1000000 when there is no such shot.
Uint32 shotPixel(const std::string& path, int x, int y) {
  SDL_Surface* shot = IMG_Load(path.c_str());
  SDL_Surface* rgb = shot ? SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGB24, 0) : nullptr;
  Uint32 out = 0x1000000;
  if (rgb) {
    const auto* p = static_cast<const Uint8*>(rgb->pixels) + y * rgb->pitch + x * 3;
    out = (Uint32{p[0]} << 16) | (Uint32{p[1]} << 8) | p[2];
  }
  SDL_FreeSurface(rgb);
  SDL_FreeSurface(shot);
  return out;
}

// The note is drawn over the game, as the cards are: a dark band at the top in the middle (at most 70 of 255
// over white), where no scene has a button, not along the bottom, where they are; gone two seconds later.
TEST_F(StandIn, TheNoticeIsDrawnOverTheGameWhereNoButtonIs) {
  ASSERT_EQ(run("tapnode photo\nframes 3\nshot saved\nwait 2.1\nshot later\n"), 0) << errors_;
  const Uint32 saved = shotPixel(options_.shotsDir + "/saved.png", 480, 10);
  const Uint32 later = shotPixel(options_.shotsDir + "/later.png", 480, 10);
  ASSERT_NE(later, 0x1000000u);
  for (int shift : {16, 8, 0}) EXPECT_LE((saved >> shift) & 0xff, 70u) << std::hex << saved;
  EXPECT_NE(saved, later) << std::hex << saved;
  for (const auto& [x, y] : {std::pair{5, 20}, std::pair{955, 20}, std::pair{5, 580}, std::pair{480, 600}})
    EXPECT_EQ(shotPixel(options_.shotsDir + "/saved.png", x, y),
              shotPixel(options_.shotsDir + "/later.png", x, y))
        << x << "," << y;
}

// The window draws the stand-in's notice over the game: where the photo went, for two seconds of game time.
TEST_F(StandInAlone, ASavedPhotoSaysWhereForTwoSeconds) {
  host::JavaStandIn standIn(host::JavaStandIn::Mode::Sim, scratch_.file("gallery"));
  standIn.install();
  EXPECT_EQ(standIn.view().notice, "");
  savePhoto(standIn);
  const std::string shown = "Photo saved in " + scratch_.file("gallery");
  EXPECT_EQ(standIn.view().notice, shown);
  const double saved = eng::director().time();
  while (eng::director().time() < saved + 1.9) eng::director().stepFrame();
  EXPECT_EQ(standIn.view().notice, shown);
  while (eng::director().time() < saved + 2.1) eng::director().stepFrame();
  EXPECT_EQ(standIn.view().notice, "");
}

// The home game's stand-in (the window's default) answers as a phone without ads: the launch's banner
// request gets no answer, so no scene is squeezed and no strip is drawn; no interstitial card shows; the
// rewarded video counts as watched at once, in the frame after it was asked for, without a card.
TEST_F(StandIn, TheHomeGameShowsNoAds) {
  options_.java = "family";
  const char* script =
      "until scene MainMenu 15\n"
      "expect key bool scaleY false\n"
      "expect key int adData 0\n"
      "tree menu\n"
      "wait 3.2\n"
      "tapnode playBtn\n"
      "until scene GamePlaySceneSelection 3\n"
      "shot selection\n"
      "start HostTestScene\n"
      "frames 1\n"
      "tapnode reward\n"
      "tapnode button\n"
      "expect key bool video10Viewed true\n"
      "expect key bool buttonTapped true\n";
  ASSERT_EQ(run(script, false), 0) << errors_;
  long asked = -1;
  for (const std::string& line : traced("send"))
    if (line.find("callUnityAd10") != std::string::npos) asked = frameOf(line);
  const std::vector<std::string> answers = traced("recv");
  ASSERT_EQ(answers.size(), 1u) << trace_;
  EXPECT_NE(answers[0].find("returnFromUnity"), std::string::npos);
  EXPECT_EQ(frameOf(answers[0]) - asked, 1) << trace_;
  json_t* tree = json_load_file((options_.shotsDir + "/menu.json").c_str(), 0, nullptr);
  json_t* box = json_object_get(json_array_get(json_object_get(tree, "children"), 0), "box");
  EXPECT_DOUBLE_EQ(json_number_value(json_array_get(box, 3)), 640) << "the menu has the whole height";
  json_decref(tree);
  constexpr Uint32 kBannerGrey = 0x1e1e24;  // host/desktop/overlay.cpp
  EXPECT_NE(shotPixel(options_.shotsDir + "/selection.png", 10, 10), kBannerGrey);
}

TEST_F(StandIn, TheHomeGameSavesPhotosAndSaysWhere) {
  options_.java = "family";
  ASSERT_EQ(run("tapnode photo\nframes 3\n"), 0) << errors_;
  EXPECT_EQ(gallery(), std::vector<std::string>{"photo-0001.png"});
  EXPECT_NE(trace_.find("java family: photo saved as " + options_.dataDir + "/gallery/photo-0001.png"),
            std::string::npos)
      << trace_;
}

TEST(JavaModes, AreSilentSimAndFamily) {
  host::JavaStandIn::Mode mode = host::JavaStandIn::Mode::Silent;
  EXPECT_TRUE(host::parseJavaMode("family", &mode));
  EXPECT_EQ(mode, host::JavaStandIn::Mode::Family);
  EXPECT_TRUE(host::parseJavaMode("sim", &mode));
  EXPECT_EQ(mode, host::JavaStandIn::Mode::Sim);
  EXPECT_TRUE(host::parseJavaMode("silent", &mode));
  EXPECT_EQ(mode, host::JavaStandIn::Mode::Silent);
  EXPECT_FALSE(host::parseJavaMode("Family", &mode));
  EXPECT_EQ(mode, host::JavaStandIn::Mode::Silent);
}

}  // namespace
