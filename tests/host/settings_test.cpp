// What the window remembers: the settings file's text both ways, a damaged file taken as the defaults with
// one line, the atomic write, where the file lives, and the session's keeper (what the player changed is
// written; the command line's choices are not its business).
#include "host/desktop/settings.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/read_file.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace {

using host::Settings;

struct TextCase {
  const char* text;
  const char* why;  // "" for a good file
  Settings expected;
};

Settings with(int volume, bool muted, bool fullscreen, int width, int height, bool letterbox) {
  return {volume, muted, fullscreen, width, height, letterbox};
}

const TextCase kTexts[] = {
    {"", "", Settings{}},
    {"# only a comment\n\n", "", Settings{}},
    {"volume = 30\nmuted = true\n", "", with(30, true, false, 960, 640, true)},
    {"  fullscreen=true \r\nwidth = 1200\nheight=800\nletterbox = false\n", "",
     with(100, false, true, 1200, 800, false)},
    {"volume = 0\nwidth = 160\nheight = 100\n", "", with(0, false, false, 160, 100, true)},
    {"volume = 101\n", "line 1: \"volume\" needs a whole number 0 to 100", {}},
    {"volume = -5\n", "line 1: \"volume\" needs a whole number 0 to 100", {}},
    {"volume = 5x\n", "line 1: \"volume\" needs a whole number 0 to 100", {}},
    {"volume =\n", "line 1: \"volume\" needs a whole number 0 to 100", {}},
    {"width = 99999999999999\n", "line 1: \"width\" needs a whole number 160 to 16384", {}},
    {"# fine\nmuted = yes\n", "line 2: \"muted\" needs true or false", {}},
    {"volume 30\n", "line 1: not \"name = value\"", {}},
    {"colour = red\n", "line 1: \"colour\" unknown setting", {}},
    {"volume = 30\nvolume = 40\n", "line 2: \"volume\" given twice", {}},
};

TEST(SettingsText, ReadsGoodFilesAndNamesTheLineOfABadOne) {
  for (const TextCase& c : kTexts) {
    Settings read;
    read.volume = 55;  // a failed read leaves it as it was
    std::string why;
    const bool ok = host::parseSettings(c.text, &read, &why);
    EXPECT_EQ(ok, std::string(c.why).empty()) << c.text;
    EXPECT_EQ(why, c.why) << c.text;
    if (ok) {
      Settings expected = c.expected;
      if (std::string(c.text).find("volume") == std::string::npos) expected.volume = 55;
      EXPECT_TRUE(read == expected) << c.text;
    } else {
      EXPECT_EQ(read.volume, 55) << c.text;
    }
  }
}

TEST(SettingsText, WhatIsWrittenReadsBackTheSame) {
  const Settings changed = with(70, true, true, 1234, 777, false);
  Settings read;
  std::string why;
  ASSERT_TRUE(host::parseSettings(host::settingsText(changed), &read, &why)) << why;
  EXPECT_TRUE(read == changed) << host::settingsText(changed);
  EXPECT_EQ(host::settingsText(changed).rfind("# ", 0), 0u) << "it says what it is";
}

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scratch_.ok()); }
  std::string path() const { return scratch_.path() + "/config/marketday/settings.conf"; }
  std::vector<std::string> folder() const {
    std::vector<std::string> names;
    if (DIR* d = opendir((scratch_.path() + "/config/marketday").c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
      closedir(d);
    }
    return names;
  }
  test_support::ScratchDir scratch_{"settings-file"};
};

TEST_F(SettingsFile, NoneIsAFirstLaunchAndSaysNothing) {
  std::string warning;
  EXPECT_TRUE(host::loadSettings(path(), &warning) == Settings{});
  EXPECT_EQ(warning, "");
}

// A damaged file of any kind: the defaults and one line naming the file and what is wrong; the file stays.
TEST_F(SettingsFile, ADamagedOneIsTakenAsTheDefaultsWithOneLine) {
  const struct {
    std::string text, why;
  } damaged[] = {
      {"volume = 20\nwidth = wide\n", "line 2: \"width\" needs a whole number 160 to 16384"},
      {std::string("volume = 20\n\0\0\0", 15), "not text"},
      {std::string(70000, '#'), "larger than 64 KiB"},
  };
  for (const auto& d : damaged) {
    Settings good = with(20, true, true, 800, 600, false);
    std::string why;
    ASSERT_TRUE(host::saveSettings(path(), good, &why)) << why;
    std::ofstream(path(), std::ios::binary) << d.text;
    std::string warning;
    EXPECT_TRUE(host::loadSettings(path(), &warning) == Settings{}) << d.why;
    EXPECT_EQ(warning,
              "marketday: the settings file " + path() + " is damaged (" + d.why + "); using the defaults");
    EXPECT_EQ(warning.find('\n'), std::string::npos);
    EXPECT_EQ(test_support::readFile(path()), d.text) << "left for the player to see";
  }
}

// The new file replaces the old in one step (a temporary beside it, renamed): no temporary is left behind,
// also when the rename fails (a folder where the file should be), which says why.
TEST_F(SettingsFile, SavingReplacesTheFileWhole) {
  std::string why;
  ASSERT_TRUE(host::saveSettings(path(), with(40, false, false, 960, 640, true), &why)) << why;
  ASSERT_TRUE(host::saveSettings(path(), with(60, true, false, 960, 640, true), &why)) << why;
  EXPECT_EQ(folder(), std::vector<std::string>{"settings.conf"});
  std::string warning;
  EXPECT_EQ(host::loadSettings(path(), &warning).volume, 60);
  ASSERT_EQ(std::remove(path().c_str()), 0);
  ASSERT_EQ(mkdir(path().c_str(), 0700), 0);
  EXPECT_FALSE(host::saveSettings(path(), with(80, true, false, 960, 640, true), &why));
  EXPECT_EQ(why, "Is a directory");
  EXPECT_EQ(folder(), std::vector<std::string>{"settings.conf"}) << "the temporary is gone";
}

TEST_F(SettingsFile, AFileInTheWayOfTheFolderIsNamed) {
  std::ofstream(scratch_.path() + "/config") << "not a folder";
  std::string why;
  EXPECT_FALSE(host::saveSettings(path(), Settings{}, &why));
  EXPECT_EQ(why, "cannot make the folder " + scratch_.path() + "/config/marketday");
}

// The keeper writes what the player changed, once it differs from the file; a size change waits for the
// next write; nothing changed, nothing written.
TEST_F(SettingsFile, TheKeeperWritesOnlyWhatThePlayerChanged) {
  std::string warning;
  {
    host::SettingsKeeper keeper(path(), &warning);
    keeper.save();
    EXPECT_TRUE(folder().empty()) << "nothing changed";
    keeper.change([](Settings& s) { s.width = 1000; }, true);
    EXPECT_TRUE(folder().empty()) << "the size waits";
    keeper.change([](Settings& s) { s.volume = 90; });
    EXPECT_EQ(host::loadSettings(path(), &warning).width, 1000);
    EXPECT_EQ(host::loadSettings(path(), &warning).volume, 90);
    keeper.change([](Settings& s) { s.height = 700; }, true);
  }
  EXPECT_EQ(host::loadSettings(path(), &warning).height, 640) << "only save() writes it";
  host::SettingsKeeper again(path(), &warning);
  EXPECT_EQ(again.stored().volume, 90);
  again.change([](Settings& s) { s.height = 700; }, true);
  again.save();
  EXPECT_EQ(host::loadSettings(path(), &warning).height, 700);
  EXPECT_EQ(warning, "");
}

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
TEST(SettingsPath, FollowsTheDesktopsConfigurationFolder) {
  test_support::ScopedEnv env{{"HOME", "/home/child"}, {"XDG_CONFIG_HOME", "/elsewhere/conf"}};
  EXPECT_EQ(host::settingsPath(), "/elsewhere/conf/marketday/settings.conf");
  setenv("XDG_CONFIG_HOME", "relative/conf", 1);
  EXPECT_EQ(host::settingsPath(), "/home/child/.config/marketday/settings.conf");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(host::settingsPath(), "/home/child/.config/marketday/settings.conf");
}

}  // namespace
