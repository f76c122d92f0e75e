// File lookup through the search paths, the writable path, and the audio facade on top of them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/services/files.h"
#include "services_testing.h"

using services_testing::Recorder;
using services_testing::TempDir;
using ::testing::ElementsAre;

namespace {

// Creates the folders above the file first, as a stream does not make them. The path must contain
// a slash, since the folder is whatever precedes the last one. The temporary stream closes at the
// end of its statement, so the file is complete on return.
void put(const std::string& path, const std::string& text) {
  eng::makeDirectories(path.substr(0, path.rfind('/')));
  std::ofstream(path) << text;
}

bool isFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Assets: root/{a, misc/a, misc/b, sounds/b, sounds/c}, and d outside the root.
class FilesTest : public ::testing::Test {
 protected:
  // Each file under the root holds its own relative path, so its text tells which copy was found.
  // The root and "sounds/" are given with a trailing slash and "misc" is added twice, to show that
  // slashes are trimmed and repeats ignored.
  void SetUp() override {
    eng::setLogEcho(false);
    root = assets / "assets";
    for (const char* f : {"a", "misc/a", "misc/b", "sounds/b", "sounds/c"}) put(root + "/" + f, f);
    put(outside / "d", "outside d");
    eng::files().setAssetsRoot(root + "/");
    eng::files().clearSearchPaths();
    for (const std::string& p :
         {std::string("misc"), std::string("sounds/"), outside.path(), std::string("misc")})
      eng::files().addSearchPath(p);
  }
  // `eng::files()` is shared by the tests of the process, so its root and search paths must not
  // keep pointing into this test's temporary folders.
  void TearDown() override {
    eng::files().clearSearchPaths();
    eng::files().setAssetsRoot("assets");
    eng::setLogEcho(true);
  }
  TempDir assets, outside;
  std::string root;
};

// "a" is in the root and in misc, and the root wins; "b" is in misc and in sounds, and misc wins
// as it was added first. An absolute path is answered as it stands if the file exists, and a file
// found nowhere gives an empty string.
TEST_F(FilesTest, LooksInTheRootFirstThenInEachSearchPathInOrder) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a", root + "/a"},
      {"b", root + "/misc/b"},
      {"c", root + "/sounds/c"},
      {"d", outside / "d"},
      {"misc/b", root + "/misc/b"},
      {outside / "d", outside / "d"},
      {outside / "missing", ""},
      {"missing", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(eng::files().fullPath(c.first), c.second) << "file " << c.first;
  EXPECT_THAT(eng::files().searchPaths(), ElementsAre("misc", "sounds", outside.path()));
}

TEST_F(FilesTest, ReadTextGivesTheWholeFileOrLeavesTheOutputAlone) {
  std::string text = "untouched";
  EXPECT_TRUE(eng::files().readText("c", &text));
  EXPECT_EQ(text, "sounds/c");
  text = "untouched";
  EXPECT_FALSE(eng::files().readText("missing", &text));
  EXPECT_EQ(text, "untouched");
}

// Setting the path creates nothing; reading it back does. The order of the checks matters, as the
// call to `writablePath` is what makes the folder.
TEST_F(FilesTest, WritablePathEndsWithASlashAndIsCreatedWhenAskedFor) {
  const std::string deep = assets / "data/deep/er";
  eng::files().setWritablePath(deep + "//");
  EXPECT_FALSE(isFolder(deep));
  EXPECT_EQ(eng::files().writablePath(), deep + "/");
  EXPECT_TRUE(isFolder(deep));
  eng::files().setWritablePath("");
}

class AudioTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    // `audio()` takes ownership; the raw pointer is kept only to read the recorded calls and must
    // not be used once `TearDown` has replaced the back end.
    backend = new eng::RecordingAudioBackend;
    eng::audio().setBackend(std::unique_ptr<eng::AudioBackend>(backend));
  }
  void TearDown() override {
    eng::audio().setBackend(nullptr);
    FilesTest::TearDown();
  }
  // Every recorded call adds an entry, whatever its kind, so the list is taken before
  // `stopAllEffects` adds another call.
  std::vector<std::string> backendPaths() {
    std::vector<std::string> paths;
    for (const auto& call : backend->calls()) paths.push_back(call.path);
    return paths;
  }
  eng::RecordingAudioBackend* backend = nullptr;
};

// The game's path is observed as given; only an existing file reaches the back end, by its full path.
TEST_F(AudioTest, MissingFilesAreObservedLoggedOnceAndNotPlayed) {
  Recorder recorder;
  // A played effect returns an id above 0, and 0 means nothing was played.
  EXPECT_GT(eng::audio().playEffect("b", true), 0);
  EXPECT_EQ(eng::audio().playEffect("sounds/none-1.mp3"), 0);
  EXPECT_EQ(eng::audio().playEffect("sounds/none-1.mp3"), 0);
  eng::audio().playBackgroundMusic("c", true);
  eng::audio().playBackgroundMusic("none-2.mp3", false);

  // The missing effect is observed both times it is asked for, while the log below names it once.
  EXPECT_THAT(recorder.texts(eng::Ev::Effect), ElementsAre("b", "sounds/none-1.mp3", "sounds/none-1.mp3"));
  EXPECT_THAT(recorder.texts(eng::Ev::Music), ElementsAre("c", "none-2.mp3"));
  EXPECT_TRUE(recorder.of(eng::Ev::Effect)[0].flag);
  EXPECT_THAT(recorder.texts(eng::Ev::Log),
              ElementsAre("audio: file not found: sounds/none-1.mp3", "audio: file not found: none-2.mp3"));
  EXPECT_THAT(backendPaths(), ElementsAre(root + "/misc/b", root + "/sounds/c"));
  // The music last asked for becomes the current one even though its file is missing and the back
  // end never heard of it.
  EXPECT_EQ(eng::audio().currentMusic(), "none-2.mp3");

  eng::audio().stopAllEffects();
  EXPECT_EQ(recorder.of(eng::Ev::StopEffects).size(), 1u);
  EXPECT_EQ(backend->calls().back().kind, eng::RecordingAudioBackend::Kind::StopEffects);
}

// The limited value is the one read back, observed and sent to the back end. NaN needs its own
// case: it compares false with both limits, so a plain clamp would let it through, where 0 is
// expected.
TEST_F(AudioTest, MusicVolumeIsKeptWithinZeroAndOne) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<std::pair<float, float>> cases = {{0.5f, 0.5f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {nan, 0.0f}};
  for (const auto& c : cases) {
    Recorder recorder;
    // A fresh recorder and an emptied call list for each case let the checks below ask for exactly
    // one event and one call.
    backend->clear();
    eng::audio().setBackgroundMusicVolume(c.first);
    EXPECT_EQ(eng::audio().backgroundMusicVolume(), c.second) << "asked " << c.first;
    ASSERT_EQ(recorder.of(eng::Ev::MusicVolume).size(), 1u);
    EXPECT_EQ(recorder.of(eng::Ev::MusicVolume)[0].number, c.second);
    ASSERT_EQ(backend->calls().size(), 1u);
    EXPECT_EQ(backend->calls()[0].value, c.second);
  }
}

}  // namespace
