// Every sound the game code names has a file under assets/ that the game finds through its search paths, so
// a session never falls silent on a missing file, and each file holds what its name says: an MP3 at 44.1 kHz
// for ".mp3", a voice line long enough to be words, never digital silence, and music that sits under the
// voices (assets/src/sounds.py writes them). Every voice line is understood by a speech recogniser
// (pocketsphinx, an adult-trained model: a stand-in for a child's ear) and leaves headroom for the mix.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <jansson.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/services/files.h"
#include "host/desktop/sdl_audio.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(MARKETDAY_TEST_DATA).parent_path();

// A list of texts of assets/manifest.json, the one the generators read.
std::vector<std::string> manifestList(const char* key) {
  std::vector<std::string> out;
  json_error_t error;
  json_t* doc = json_load_file((kRoot / "assets" / "manifest.json").c_str(), 0, &error);
  size_t i;
  json_t* item;
  json_array_foreach(json_object_get(doc, key), i, item) out.push_back(json_string_value(item));
  json_decref(doc);
  return out;
}
const std::vector<std::string> kCodeDirs = manifestList("codeDirs");
const std::vector<std::string> kSoundExtensions = manifestList("soundExtensions");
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
  for (const std::string& ext : kSoundExtensions)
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
  for (const std::string& dir : kCodeDirs) {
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
    for (const char* path : searchPaths()) eng::files().addSearchPath(path);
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

constexpr double kLoudestVoice = -5;   // dBFS peak (made at -6: the mix needs headroom)
constexpr double kLoudestEffect = -6;  // dBFS peak (made under the voices)

struct Decoded {
  bool ok = false;
  double seconds = 0;
  double rmsDb = -200;   // loudness; -200 for digital silence
  double peakDb = -200;  // the largest sample
  std::vector<Sint16> samples;
};

double dbfs(double level) { return level > 0 ? 20 * std::log10(level / 32768.0) : -200; }

// Decoded by the mixer into its own format (opened below: 44.1 kHz, 16-bit, stereo).
Decoded decode(const std::string& path) {
  Decoded d;
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (!chunk) return d;
  const auto* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
  d.samples.assign(samples, samples + chunk->alen / sizeof(Sint16));
  Mix_FreeChunk(chunk);
  double sum = 0;
  int peak = 0;
  for (Sint16 v : d.samples) sum += double(v) * v, peak = std::max(peak, std::abs(int(v)));
  d.ok = true;
  d.seconds = d.samples.size() / 2.0 / 44100;
  if (sum > 0) d.rmsDb = 10 * std::log10(sum / d.samples.size() / (32768.0 * 32768.0));
  d.peakDb = dbfs(peak);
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
  for (const char* path : searchPaths()) eng::files().addSearchPath(path);
  std::set<std::string> seen;
  double voiceSum = 0, musicSum = 0, voicePeak = -200, effectPeak = -200;
  int voices = 0, music = 0;
  for (const Named& n : namedSounds()) {
    const std::string path = n.built ? "" : eng::files().fullPath(n.name);
    if (path.empty() || !seen.insert(path).second) continue;  // built ones and missing ones: the test above
    EXPECT_EQ(containerOf(readFile(path).substr(0, 4096)), expectedContainer(n.name)) << path;
    const Decoded d = decode(path);
    ASSERT_TRUE(d.ok) << path << ": " << Mix_GetError();
    EXPECT_GT(d.rmsDb, -60) << path << " is silent";
    if (host::isVoiceLine(path)) {
      EXPECT_GE(d.seconds, kShortestVoice) << path << " is too short for words";
      EXPECT_LE(d.peakDb, kLoudestVoice) << path << " leaves the mix no headroom";
      voiceSum += d.rmsDb, ++voices, voicePeak = std::max(voicePeak, d.peakDb);
    } else if (fs::path(path).stem() == "bg") {
      musicSum += d.rmsDb, ++music;
    } else {
      EXPECT_LE(d.peakDb, kLoudestEffect) << path << " is louder than the voices";
      effectPeak = std::max(effectPeak, d.peakDb);
    }
  }
  std::cout << "loudest voice line " << voicePeak << " dBFS, loudest effect " << effectPeak << " dBFS\n";
  eng::files().clearSearchPaths();
  ASSERT_GT(voices, 0);
  ASSERT_GT(music, 0);
  EXPECT_GE(voiceSum / voices - musicSum / music, kMusicUnderVoices) << "the music masks the voices";
}

// ---- understood: every voice line transcribed by pocketsphinx (Debian's pocketsphinx and
// pocketsphinx-en-us, installed by scripts/setup) and scored against the sentence its generator spoke

constexpr double kLeastWordAccuracy = 0.60;      // pooled over every line, short exclamations included
constexpr int kRecogniserRate = 16000;           // what the English model was trained on
constexpr double kLeadIn = 0.3, kLeadOut = 0.1;  // seconds of silence around a line, as a listener hears it

struct VoiceLine {
  std::string file;  // under assets/
  std::string speaker;
  std::string sentence;
};

std::string commandOutput(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  return pclose(pipe) == 0 ? out : std::string();
}

// The generator's own table (sounds.py --lines): file, speaker and sentence, tab-separated.
std::vector<VoiceLine> voiceLines() {
  std::vector<VoiceLine> lines;
  std::istringstream text(
      commandOutput("python3 '" + (kRoot / "assets/src/sounds.py").string() + "' --lines"));
  for (std::string row; std::getline(text, row);) {
    const size_t a = row.find('\t'), b = row.find('\t', a + 1);
    if (b != std::string::npos)
      lines.push_back({row.substr(0, a), row.substr(a + 1, b - a - 1), row.substr(b + 1)});
  }
  return lines;
}

// Lower-case words; punctuation other than an apostrophe ("let's") separates them.
std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + ' ') {
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'') {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

// Words substituted, left out or added on the way from the sentence to what was heard.
size_t wordErrors(const std::vector<std::string>& said, const std::vector<std::string>& heard) {
  std::vector<size_t> row(heard.size() + 1);
  for (size_t j = 0; j < row.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= said.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= heard.size(); ++j) {
      const size_t next = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (said[i - 1] != heard[j - 1])});
      diagonal = row[j];
      row[j] = next;
    }
  }
  return row.back();
}

// The mixer's stereo 44.1 kHz samples as the recogniser's mono 16 kHz, between silences.
std::vector<Sint16> forRecogniser(const std::vector<Sint16>& stereo) {
  std::vector<Sint16> out(static_cast<size_t>(kLeadIn * kRecogniserRate), 0);
  SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, 2, 44100, AUDIO_S16SYS, 1, kRecogniserRate);
  if (!stream) return {};
  SDL_AudioStreamPut(stream, stereo.data(), static_cast<int>(stereo.size() * sizeof(Sint16)));
  SDL_AudioStreamFlush(stream);
  const size_t at = out.size();
  out.resize(at + SDL_AudioStreamAvailable(stream) / sizeof(Sint16));
  const int got =
      SDL_AudioStreamGet(stream, out.data() + at, static_cast<int>((out.size() - at) * sizeof(Sint16)));
  SDL_FreeAudioStream(stream);
  out.resize(at + std::max(got, 0) / sizeof(Sint16) + static_cast<size_t>(kLeadOut * kRecogniserRate), 0);
  return out;
}

void writeWav(const fs::path& path, const std::vector<Sint16>& samples) {
  auto le = [](uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
    return s;
  };
  const uint32_t size = static_cast<uint32_t>(samples.size() * sizeof(Sint16));
  std::ofstream out(path, std::ios::binary);
  out << "RIFF" << le(36 + size, 4) << "WAVEfmt " << le(16, 4) << le(1, 2) << le(1, 2)
      << le(kRecogniserRate, 4) << le(kRecogniserRate * 2, 4) << le(2, 2) << le(16, 2) << "data"
      << le(size, 4);
  out.write(reinterpret_cast<const char*>(samples.data()), size);
}

// pocketsphinx_batch over the numbered files "0.wav", "1.wav", ... in one folder: what it heard in each.
std::map<std::string, std::string> transcribe(const fs::path& folder, size_t count) {
  std::ofstream control(folder / "control");
  for (size_t i = 0; i < count; ++i) control << i << '\n';
  control.close();
  const std::string command = "pocketsphinx_batch -adcin yes -cepext .wav -logfn /dev/null -cepdir '" +
                              folder.string() + "' -ctl '" + (folder / "control").string() + "' -hyp '" +
                              (folder / "heard").string() + "'";
  std::map<std::string, std::string> heard;
  if (std::system(command.c_str()) != 0) return heard;
  static const std::regex line(R"re((.*) \((\S+)(?: -?\d+)?\))re");
  std::ifstream in(folder / "heard");
  std::smatch m;
  for (std::string row; std::getline(in, row);)
    if (std::regex_match(row, m, line)) heard[m[2]] = m[1];
  return heard;
}

TEST(WordErrors, CountSubstitutionsOmissionsAndAdditions) {
  const struct {
    const char* said;
    const char* heard;
    size_t errors;
  } cases[] = {
      {"Let's bake a cake!", "let's bake a cake", 0},
      {"Let's bake a cake!", "let's make a cake", 1},
      {"Thank you! Bye bye!", "thank you bye", 1},
      {"Nice hat!", "nice hat hat", 1},
      {"Wow!", "", 1},
      {"Hmm, what next?", "h m m what next", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(wordErrors(wordsOf(c.said), wordsOf(c.heard)), c.errors) << c.said;
}

TEST_F(SoundContents, EveryVoiceLineIsUnderstood) {
  ASSERT_TRUE(opened_) << Mix_GetError();
  const std::vector<VoiceLine> lines = voiceLines();
  ASSERT_FALSE(lines.empty()) << "assets/src/sounds.py --lines listed no voice lines (is python3 there?)";
  const fs::path folder = fs::temp_directory_path() / ("marketday-voices-" + std::to_string(getpid()));
  fs::create_directories(folder);
  for (size_t i = 0; i < lines.size(); ++i) {
    const Decoded d = decode((kRoot / "assets" / lines[i].file).string());
    ASSERT_TRUE(d.ok) << lines[i].file << ": " << Mix_GetError();
    writeWav(folder / (std::to_string(i) + ".wav"), forRecogniser(d.samples));
  }
  const std::map<std::string, std::string> heard = transcribe(folder, lines.size());
  fs::remove_all(folder);
  ASSERT_EQ(heard.size(), lines.size())
      << "pocketsphinx_batch did not transcribe every line (run scripts/setup)";
  std::map<std::string, std::pair<size_t, size_t>> bySpeaker;  // speaker -> words, errors
  size_t words = 0, errors = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> said = wordsOf(lines[i].sentence);
    const size_t e = wordErrors(said, wordsOf(heard.at(std::to_string(i))));
    bySpeaker[lines[i].speaker].first += said.size(), bySpeaker[lines[i].speaker].second += e;
    words += said.size(), errors += e;
  }
  for (const auto& [speaker, count] : bySpeaker)
    std::cout << speaker << ": word accuracy " << 1 - double(count.second) / count.first << " over "
              << count.first << " words\n";
  const double accuracy = 1 - double(errors) / words;
  std::cout << "all " << lines.size() << " voice lines: word accuracy " << accuracy << " over " << words
            << " words\n";
  EXPECT_GE(accuracy, kLeastWordAccuracy) << "the voice lines are hard to understand";
}

// The generators find files where the game does: the manifest's search paths are the launch's.
TEST(AssetManifest, SearchPathsAreTheGames) {
  std::vector<std::string> game(searchPaths().begin(), searchPaths().end());
  EXPECT_EQ(manifestList("searchPaths"), game);
  EXPECT_FALSE(kCodeDirs.empty());
  EXPECT_FALSE(kSoundExtensions.empty());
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
