// Where the window puts photos: "Market Day" in the pictures folder the desktop names (xdg-user-dir), else in
// ~/Pictures; and how a note names a folder.
#include "host/desktop/user_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace {

// Checks the folder that photos go to and the short form of a folder in a note. The fixture points
// HOME and XDG_CONFIG_HOME into a scratch folder before each test, and desktopSays() then writes
// the desktop's choice there for host::photosFolder() to find. The folder-naming test needs no
// files and only sets HOME.
class PhotosFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.ok());
    home_ = scratch_.file("home");
    config_ = scratch_.file("config");
    env_.emplace(std::initializer_list<std::pair<const char*, const char*>>{
        {"HOME", home_.c_str()}, {"XDG_CONFIG_HOME", config_.c_str()}});
  }
  void desktopSays(const std::string& line) {
    std::filesystem::create_directories(config_);
    // Opening the file truncates it, so each call replaces the line before; the temporary stream
    // closes at the end of the statement, before photosFolder() looks.
    std::ofstream(config_ + "/user-dirs.dirs") << "# written by xdg-user-dirs-update\n" << line << "\n";
  }
  test_support::ScratchDir scratch_{"photos-folder"};
  std::string home_, config_;
  std::optional<test_support::ScopedEnv> env_;
};

TEST_F(PhotosFolder, IsInThePicturesFolderTheDesktopNames) {
  if (std::system("command -v xdg-user-dir >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdg-user-dir";
  desktopSays("XDG_PICTURES_DIR=\"$HOME/Bilder\"");
  EXPECT_EQ(host::photosFolder(), home_ + "/Bilder/Market Day");
  // The trailing slash must not be doubled in the result.
  desktopSays("XDG_PICTURES_DIR=\"/srv/photos/\"");
  EXPECT_EQ(host::photosFolder(), "/srv/photos/Market Day");
}

// No pictures folder named (xdg-user-dir then says the home folder), or no xdg-user-dir at all.
TEST_F(PhotosFolder, IsInPicturesUnderHomeOtherwise) {
  EXPECT_EQ(host::photosFolder(), home_ + "/Pictures/Market Day");
  desktopSays("XDG_PICTURES_DIR=\"$HOME/\"");
  EXPECT_EQ(host::photosFolder(), home_ + "/Pictures/Market Day");
  desktopSays("XDG_PICTURES_DIR=\"$HOME/Bilder\"");
  // Bilder is still named here, so only a PATH without the tool can explain the fall back to
  // Pictures.
  test_support::ScopedEnv noTools{{"PATH", scratch_.path().c_str()}};
  EXPECT_EQ(host::photosFolder(), home_ + "/Pictures/Market Day");
}

TEST(FolderForNote, NamesFoldersUnderHomeShortly) {
  // HOME ends in a slash, yet "~/" must hold just one; "/home/children" shares the letters but is
  // not under it.
  test_support::ScopedEnv env{{"HOME", "/home/child/"}};
  const struct {
    const char* dir;
    const char* shown;
  } cases[] = {
      {"/home/child/Pictures/Market Day", "~/Pictures/Market Day"},
      {"/home/children/Pictures", "/home/children/Pictures"},
      {"/srv/photos/Market Day", "/srv/photos/Market Day"},
      {"/home/child", "/home/child"},
  };
  for (const auto& c : cases) EXPECT_EQ(host::folderForNote(c.dir), c.shown) << c.dir;
}

}  // namespace
