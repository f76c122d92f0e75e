// The window as desktop games are: the volume keys with their note, what it remembers between launches (the
// volume, mute, the window's size, fullscreen) and a damaged settings file; store links that say where they
// open, photos in the pictures folder, the home game's stand-in (no ads), and a mix that never clips. On
// Xvfb (tests/host/window_session.h); each test has its own configuration folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/host/window_session.h"

namespace {

using window_testing::readFile;
using window_testing::rgbAt;

bool hasXdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

// The colour of a pixel of the window shot, 0x1000000 when there is no shot.
Uint32 shotAt(const std::string& shot, int x, int y) {
  SDL_Surface* image = IMG_Load(shot.c_str());
  const Uint32 rgb = image ? rgbAt(image, x, y) : 0x1000000;
  SDL_FreeSurface(image);
  return rgb;
}

// The size of the window shot (0 x 0 when there is none).
std::pair<int, int> shotSize(const std::string& shot) {
  SDL_Surface* image = IMG_Load(shot.c_str());
  const std::pair<int, int> size = image ? std::pair{image->w, image->h} : std::pair{0, 0};
  SDL_FreeSurface(image);
  return size;
}

// The dark band of a note (host/desktop/overlay.cpp) over whatever the game shows, in its margin above the
// line (which is drawn in white over it).
bool darkNoteAt(const std::string& shot, int x, int y) {
  const Uint32 rgb = shotAt(shot, x, y);
  return rgb <= 0xffffff && ((rgb >> 16) & 0xff) <= 70 && ((rgb >> 8) & 0xff) <= 70 && (rgb & 0xff) <= 70;
}

class WindowSettings : public window_testing::WindowSession {
 protected:
  std::string settings() const { return readFile(settingsFile()); }
  std::string settingsFile() const { return dir_ + "/config/marketday/settings.conf"; }
  std::string shot() const { return dir_ + "/shot.png"; }
  // A step: until the settings file says TEXT.
  std::string awaitSettings(const std::string& text) const {
    return "await '" + settingsFile() + "' '" + text + "'\n";
  }
  // A recording made headless (the home game's stand-in, seed 1) of `script`, for the window to play back; it
  // ends by closing the window.
  std::string recording(const std::string& script) {
    const std::string made = dir_ + "/made.play", input = dir_ + "/input.play";
    std::ofstream(made) << script;
    EXPECT_EQ(shell(std::string("'") + MARKETDAY_BINARY + "' --headless --java family --script '" + made +
                    "' --record '" + input + "' --data '" + dir_ + "/made'"),
              0)
        << err_;
    std::ofstream(input, std::ios::app) << "close\n";
    return input;
  }
};

// - and + step the volume by ten, M mutes: each says so in a note at the top of the window, and each is
// written to the settings file at once; the next launch starts from there (+ then unmutes, from 80 to 90).
TEST_F(WindowSettings, VolumeKeysSayWhatTheyDidAndAreRemembered) {
  if (!hasXdotool()) GTEST_SKIP() << "xdotool is not installed";
  ASSERT_EQ(inWindow("--window-shot '" + shot() + "' --trace '" + traceFile() + "'",
                     awaitSplash() + "visible\nxdotool key --window $w minus minus m\n" +
                         awaitSettings("muted = true") + "quit"),
            0)
      << err_;
  EXPECT_NE(settings().find("volume = 80\n"), std::string::npos) << settings();
  EXPECT_TRUE(darkNoteAt(shot(), 480, 10)) << std::hex << shotAt(shot(), 480, 10);
  EXPECT_FALSE(darkNoteAt(shot(), 480, 60)) << "a short note";
  ASSERT_EQ(
      inWindow("--trace '" + traceFile() + "'", awaitSplash() + "visible\nxdotool key --window $w plus\n" +
                                                    awaitSettings("volume = 90") + "quit"),
      0)
      << err_;
  EXPECT_NE(settings().find("muted = false\n"), std::string::npos) << settings();
  EXPECT_EQ(err_.find("settings"), std::string::npos) << err_;
}

// The window comes back at the size it was left at; F11 is remembered too, and the next launch is
// fullscreen at that size; --fullscreen is for one session and writes nothing.
TEST_F(WindowSettings, SizeAndFullscreenAreRemembered) {
  if (!hasXdotool()) GTEST_SKIP() << "xdotool is not installed";
  ASSERT_EQ(inWindow("--mute --trace '" + traceFile() + "'",
                     awaitSplash() + "visible\nxdotool windowsize $w 720 480\nsized 720 480\nquit"),
            0)
      << err_;
  EXPECT_NE(settings().find("width = 720\nheight = 480\n"), std::string::npos) << settings();
  ASSERT_EQ(inWindow("--mute --trace '" + traceFile() + "'", awaitSplash() +
                                                                 "visible\nxdotool key --window $w F11\n" +
                                                                 awaitSettings("fullscreen = true") + "quit"),
            0)
      << err_;
  EXPECT_NE(err_.find("marketday: window 720x480 on x11"), std::string::npos) << err_;
  EXPECT_NE(settings().find("width = 720\nheight = 480\n"), std::string::npos) << "not the screen's size";
  ASSERT_EQ(inWindow("--mute --quit-after-frames 20 --window-shot '" + shot() + "'", ""), 0) << err_;
  EXPECT_NE(err_.find("marketday: window 720x480 (fullscreen) on x11"), std::string::npos) << err_;
  EXPECT_EQ(shotSize(shot()), (std::pair{1280, 800}));

  std::filesystem::remove_all(dir_ + "/config");
  ASSERT_EQ(inWindow("--mute --fullscreen --quit-after-frames 20 --window-shot '" + shot() + "'", ""), 0)
      << err_;
  EXPECT_NE(err_.find("marketday: window 960x640 (fullscreen) on x11"), std::string::npos) << err_;
  EXPECT_EQ(shotSize(shot()), (std::pair{1280, 800}));
  EXPECT_FALSE(std::filesystem::exists(settingsFile())) << settings();
}

// A damaged settings file: one line, the defaults, and the game plays; the file stays until the player
// changes a setting.
TEST_F(WindowSettings, ADamagedSettingsFileIsTakenAsTheDefaultsWithOneLine) {
  std::filesystem::create_directories(dir_ + "/config/marketday");
  std::ofstream(settingsFile()) << "volume = 80\nwidth = wide\n";
  ASSERT_EQ(inWindow("--mute --quit-after-frames 20", ""), 0) << err_;
  const std::string line =
      "marketday: the settings file " + settingsFile() +
      " is damaged (line 2: \"width\" needs a whole number 160 to 16384); using the defaults\n";
  EXPECT_NE(err_.find(line), std::string::npos) << err_;
  EXPECT_EQ(err_.find("damaged", err_.find(line) + line.size()), std::string::npos) << err_;
  EXPECT_NE(err_.find("marketday: window 960x640 on x11"), std::string::npos) << err_;
  EXPECT_EQ(settings(), "volume = 80\nwidth = wide\n");
}

// The window's default stand-in for the Java part is the home game's: the menu's play button asks for the
// banner and an interstitial, and nothing is drawn over the game for either.
TEST_F(WindowSettings, TheHomeGameShowsNoAds) {
  if (!hasXdotool()) GTEST_SKIP() << "xdotool is not installed";
  ASSERT_EQ(inWindow("--mute --window-shot '" + shot() + "' --trace '" + traceFile() + "' --record '" +
                         recordFile() + "'",
                     "await '" + traceFile() +
                         "' '\"name\":\"titleAni\"'\n"
                         "visible\n"
                         "xdotool mousemove --window $w 480 370 click 1\n"
                         "await '" +
                         traceFile() + "' '\"entered\",\"name\":\"GamePlaySceneSelection\"'\nquit"),
            0)
      << err_;
  const std::string trace = readFile(traceFile());
  EXPECT_NE(trace.find("requestAdMobInterstitial"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("returnFromBanner"), std::string::npos) << trace;
  // What the ads' stand-ins would show by then (host/desktop/overlay.cpp): the banner, the interstitial's
  // card.
  constexpr Uint32 kBannerGrey = 0x1e1e24, kInterstitialBlue = 0x466ec8;
  EXPECT_NE(shotAt(shot(), 10, 10), kBannerGrey);
  EXPECT_NE(shotAt(shot(), 480, 320), kInterstitialBlue);
  EXPECT_NE(readFile(recordFile()).find("\n#@ --java family\n"), std::string::npos);
}

// "More games" opens a store link: the window says in a note, at the top, that it opens on a phone, and the
// privacy button at the bottom stays uncovered. (The note lasts two seconds of game time, some sixty frames;
// the window is closed a frame or two after the link.)
TEST_F(WindowSettings, StoreLinksSayTheyOpenOnAPhone) {
  if (!hasXdotool()) GTEST_SKIP() << "xdotool is not installed";
  ASSERT_EQ(inWindow("--mute --window-shot '" + shot() + "' --trace '" + traceFile() + "'",
                     "await '" + traceFile() +
                         "' '\"name\":\"titleAni\"'\n"
                         "visible\n"
                         "xdotool mousemove --window $w 110 100 click 1\n"
                         "await '" +
                         traceFile() + "' '\"ev\":\"url\"'\nquit"),
            0)
      << err_;
  EXPECT_NE(err_.find("marketday: link market://search?q=pub:Pebblewick (not opened; --open-links opens it)"),
            std::string::npos)
      << err_;
  EXPECT_TRUE(darkNoteAt(shot(), 480, 10)) << std::hex << shotAt(shot(), 480, 10);
  EXPECT_FALSE(darkNoteAt(shot(), 75, 605)) << "the privacy button";
}

// A photo saved in the dress-up goes to "Market Day" in the pictures folder the desktop names (the
// session's user-dirs.dirs), numbered as before.
TEST_F(WindowSettings, PhotosGoToThePicturesFolder) {
  const std::string input = recording(
      "until scene MainMenu 15\nwait 3.2\ntapnode playBtn\nuntil scene GamePlaySceneSelection 3\nwait 1.1\n"
      "tapnode board3\ntapnode dressup_btn\nuntil scene GamePlaySceneDressUp 3\nwait 10\n"
      "tapnode girlBtns/btn2\ntapnode capIcon1\nwait 0.5\ntapnode camera\nframes 3\ntapnode photoCard/save\n"
      "wait 1\n");
  ASSERT_EQ(inWindow("--mute --script '" + input + "' --trace '" + traceFile() + "'", ""), 0) << err_;
  const std::string photo = dir_ + "/pictures/Market Day/photo-0001.png";
  EXPECT_EQ(readFile(photo).substr(0, 4), "\x89PNG") << readFile(traceFile());
  EXPECT_NE(readFile(traceFile()).find("java family: photo saved as " + photo), std::string::npos);
}

// The cake shop, where five sounds start within 30 ms, played on SDL's disk audio driver: the whole mix,
// measured by sox, stays under -1 dBFS, and it is not silence.
TEST_F(WindowSettings, TheMixNeverClips) {
  if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
  const std::string input = recording(
      "until scene MainMenu 15\nwait 3.2\ntapnode playBtn\nuntil scene GamePlaySceneSelection 3\nwait 1.1\n"
      "tapnode board3\ntapnode cafy_btn\nuntil scene GamePlayScenePuzzle 3\nwait 8.5\ndragnode cake2 tray\n"
      "wait 3\nrubnode cream4 dumm 201\nwait 2.5\ndragnode d1 bigCake1\nwait 4.1\ndragnode bigCake1 box1\n"
      "wait 1.6\ndragnode box1 tray\nwait 3\n");
  const std::string mix = dir_ + "/mix.raw";
  ASSERT_EQ(inWindow("--script '" + input + "' --trace '" + traceFile() + "'", "",
                     "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + mix + "'"),
            0)
      << err_;
  EXPECT_NE(readFile(traceFile()).find("\"entered\",\"name\":\"GamePlayScenePuzzle\""), std::string::npos);
  ASSERT_EQ(shell("sox -t raw -e floating-point -b 32 -c 2 -r 44100 '" + mix + "' -n stats"), 0) << err_;
  const std::string stats = err_;  // sox writes its figures on standard error
  auto figure = [&stats](const std::string& name) {
    const size_t at = stats.find(name);
    return at == std::string::npos ? NAN : std::atof(stats.c_str() + at + name.size());
  };
  const double peak = figure("Pk lev dB"), rms = figure("RMS lev dB"), seconds = figure("Length s");
  std::printf("the cake shop's mix: peak %.2f dBFS, RMS %.2f dBFS over %.1f s\n", peak, rms, seconds);
  EXPECT_LT(peak, -1.0) << stats;
  EXPECT_GT(rms, -40.0) << stats;
  EXPECT_GT(seconds, 30.0) << stats;
}

}  // namespace
