// Every sound the game code names has a file under assets/ that the game finds through its search paths, so
// a session never falls silent on a missing file, and each file holds what its name says: an MP3 at 44.1 kHz
// for ".mp3", a voice line long enough to be words, never digital silence, and music that sits under the
// voices (assets/src/sounds.py writes them).
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/sdl/sdl_audio.h"
#include "engine/services/files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(MARKETDAY_TEST_DATA).parent_path();
constexpr const char* kCodeDirs[] = {"app", "base", "scenes", "promo", "bridge"};
// The app's search paths (app/AppDelegate.cpp).
constexpr const char* kSearchPaths[] = {"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"};
constexpr const char* kSoundExtensions[] = {".mp3", ".wav", ".ogg"};
constexpr int kBuiltValues = 10;  // a built name "prefix" + number + ".mp3": the numbers tried

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text with its comments blanked; string and character literals kept.
std::string withoutComments(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    if (s.compare(i, 2, "//") == 0) {
      i = s.find('\n', i);
      if (i == std::string::npos) break;
    } else if (s.compare(i, 2, "/*") == 0) {
      size_t end = s.find("*/", i + 2);
      i = end == std::string::npos ? s.size() : end + 2;
      out += ' ';
    } else if (s[i] == '"' || s[i] == '\'') {
      size_t j = i + 1;
      while (j < s.size() && s[j] != s[i] && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
      out += s.substr(i, j + 1 - i);
      i = j + 1;
    } else {
      out += s[i++];
    }
  }
  return out;
}

bool isSoundName(const std::string& name) {
  fs::path p(name);
  for (const char* ext : kSoundExtensions)
    if (p.extension() == ext && !p.stem().empty() && p.stem() != ext) return true;
  return false;
}

bool found(const std::string& name) { return !eng::files().fullPath(name).empty(); }

struct Named {
  std::string where;  // source file
  std::string name;   // the literal, or "prefix<N>.ext" for a built one
  bool built;
};

std::vector<Named> namedSounds() {
  static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
  static const std::regex built(R"re("([^"]*)"\s*\+\s*std::to_string\(\w+\)\s*\+\s*"(\.\w+)")re");
  std::vector<Named> out;
  for (const char* dir : kCodeDirs) {
    if (!fs::exists(kRoot / dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / dir)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      const std::string code = withoutComments(readFile(entry.path()));
      const std::string where = fs::relative(entry.path(), kRoot).string();
      for (std::sregex_iterator m(code.begin(), code.end(), literal), end; m != end; ++m)
        if (isSoundName((*m)[1])) out.push_back({where, (*m)[1], false});
      for (std::sregex_iterator m(code.begin(), code.end(), built), end; m != end; ++m)
        if (isSoundName((*m)[1].str() + "0" + (*m)[2].str()))
          out.push_back({where, (*m)[1].str() + "<N>" + (*m)[2].str(), true});
    }
  }
  return out;
}

class SoundFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::files().setAssetsRoot((kRoot / "assets").string());
    eng::files().clearSearchPaths();
    for (const char* path : kSearchPaths) eng::files().addSearchPath(path);
  }
  void TearDown() override { eng::files().clearSearchPaths(); }
};

// ---- what a file holds

constexpr int kMp3Rates[] = {44100, 48000, 32000};  // MPEG-1 sample rate index 0, 1, 2
constexpr double kShortestVoice = 0.3;              // seconds
constexpr double kMusicUnderVoices = 6;             // dB at least (made 10 dB under)

// The container the bytes start with: "mp3 44100" (an ID3 tag or an MPEG-1 layer III frame, with its
// sample rate), "wav", "ogg", or "unknown".
std::string containerOf(const std::string& bytes) {
  size_t at = 0;
  if (bytes.compare(0, 3, "ID3") == 0 && bytes.size() >= 10) {  // the tag's size: four 7-bit bytes
    at = 10;
    for (int i = 6; i < 10; ++i) at += static_cast<size_t>(bytes[i] & 0x7f) << (7 * (9 - i));
  }
  if (bytes.size() >= at + 4 && static_cast<unsigned char>(bytes[at]) == 0xff &&
      (static_cast<unsigned char>(bytes[at + 1]) & 0xfe) == 0xfa) {
    const int rateIndex = (static_cast<unsigned char>(bytes[at + 2]) >> 2) & 3;
    return rateIndex < 3 ? "mp3 " + std::to_string(kMp3Rates[rateIndex]) : "unknown";
  }
  if (bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0) return "wav";
  if (bytes.compare(0, 4, "OggS") == 0) return "ogg";
  return "unknown";
}

std::string expectedContainer(const std::string& name) {
  const std::string ext = fs::path(name).extension().string();
  return ext == ".mp3" ? "mp3 44100" : ext.substr(1);
}

struct Decoded {
  bool ok = false;
  double seconds = 0;
  double rmsDb = -200;  // loudness; -200 for digital silence
};

// Decoded by the mixer into its own format (opened below: 44.1 kHz, 16-bit, stereo).
Decoded decode(const std::string& path) {
  Decoded d;
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (!chunk) return d;
  const auto* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
  const size_t count = chunk->alen / sizeof(Sint16);
  double sum = 0;
  for (size_t i = 0; i < count; ++i) sum += double(samples[i]) * samples[i];
  d.ok = true;
  d.seconds = count / 2.0 / 44100;
  if (sum > 0) d.rmsDb = 10 * std::log10(sum / count / (32768.0 * 32768.0));
  Mix_FreeChunk(chunk);
  return d;
}

class SoundContents : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    opened_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
  }
  static void TearDownTestSuite() {
    if (!opened_) return;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  static bool opened_;
};

bool SoundContents::opened_ = false;

TEST(SoundContainer, TheFirstBytesTellTheFormat) {
  const struct {
    std::string bytes;
    const char* container;
  } cases[] = {
      {std::string("\xff\xfb\x90\x00", 4), "mp3 44100"},
      {std::string("\xff\xfb\x94\x00", 4), "mp3 48000"},
      {std::string("ID3\x04\x00\x00\x00\x00\x00\x02..\xff\xfb\x90\x00", 16), "mp3 44100"},
      {std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16), "wav"},
      {"OggS\x00\x02", "ogg"},
      {std::string("\x89PNG\r\n", 6), "unknown"},
      {"", "unknown"},
  };
  for (const auto& c : cases) EXPECT_EQ(containerOf(c.bytes), c.container) << "expected " << c.container;
}

TEST_F(SoundContents, EveryNamedFileIsWhatItsNameSaysAndIsHeard) {
  ASSERT_TRUE(opened_) << Mix_GetError();
  eng::files().setAssetsRoot((kRoot / "assets").string());
  for (const char* path : kSearchPaths) eng::files().addSearchPath(path);
  std::set<std::string> seen;
  double voiceSum = 0, musicSum = 0;
  int voices = 0, music = 0;
  for (const Named& n : namedSounds()) {
    const std::string path = n.built ? "" : eng::files().fullPath(n.name);
    if (path.empty() || !seen.insert(path).second) continue;  // built ones and missing ones: the test above
    EXPECT_EQ(containerOf(readFile(path).substr(0, 4096)), expectedContainer(n.name)) << path;
    const Decoded d = decode(path);
    ASSERT_TRUE(d.ok) << path << ": " << Mix_GetError();
    EXPECT_GT(d.rmsDb, -60) << path << " is silent";
    if (eng::isVoiceLine(path)) {
      EXPECT_GE(d.seconds, kShortestVoice) << path << " is too short for words";
      voiceSum += d.rmsDb, ++voices;
    } else if (fs::path(path).stem() == "bg") {
      musicSum += d.rmsDb, ++music;
    }
  }
  eng::files().clearSearchPaths();
  ASSERT_GT(voices, 0);
  ASSERT_GT(music, 0);
  EXPECT_GE(voiceSum / voices - musicSum / music, kMusicUnderVoices) << "the music masks the voices";
}

TEST_F(SoundFiles, CommentsAreNotCode) {
  EXPECT_EQ(withoutComments("a // \"x.mp3\"\nb /* \"y.mp3\" */ c \"// z.mp3\""), "a \nb   c \"// z.mp3\"");
}

TEST_F(SoundFiles, EveryNamedSoundHasItsFile) {
  std::vector<Named> named = namedSounds();
  ASSERT_FALSE(named.empty()) << "no sound names found under " << kRoot;
  for (const Named& n : named) {
    if (!n.built) {
      EXPECT_TRUE(found(n.name)) << n.where << " names \"" << n.name
                                 << "\", which is not under assets/ (run assets/src/sounds.py)";
      continue;
    }
    // A built name: at least one of its numbered files must be there.
    const std::string prefix = n.name.substr(0, n.name.find("<N>"));
    const std::string ext = n.name.substr(n.name.find("<N>") + 3);
    bool any = false;
    for (int v = 0; v < kBuiltValues; ++v) any = any || found(prefix + std::to_string(v) + ext);
    EXPECT_TRUE(any) << n.where << " builds \"" << n.name << "\", and no such file is under assets/";
  }
}

}  // namespace
