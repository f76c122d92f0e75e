// Every sound the game code names has a file under assets/ that the game finds through its search paths, so
// a session never falls silent on a missing file (assets/src/sounds.py writes the placeholders).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files.h"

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
