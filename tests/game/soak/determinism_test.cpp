// The walkthrough played twice by the game binary with the same seed writes the same trace byte for byte and
// saves the same photos: nothing in the game reads the wall clock or depends on thread timing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/scratch_dir.h"

namespace {

constexpr const char* kWalkthrough = MARKETDAY_TEST_DATA "/walkthrough.play";
constexpr const char* kPhotos[] = {"photo-0001.png", "photo-0002.png", "photo-0003.png"};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

class Determinism : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.ok());
    dir_ = scratch_.path();
  }
  // Plays the walkthrough with a fresh data folder, always at the same path (the trace names the photo's path
  // in it), then moves what it wrote to dir_/NAME (data, shots, trace.jsonl); returns the exit status.
  int play(const std::string& name) {
    std::string run = dir_ + "/run", out = dir_ + "/" + name;
    std::string command = std::string("'") + MARKETDAY_BINARY + "' --headless --script '" + kWalkthrough +
                          "' --java sim --seed 7 --data '" + run + "/data' --shots '" + run +
                          "/shots' --trace '" + run + "/trace.jsonl' >/dev/null 2>'" + out + ".stderr'";
    int status = std::system(("mkdir -p '" + run + "' && " + command).c_str());
    std::string move = "mv '" + run + "' '" + out + "'";
    if (std::system(move.c_str()) != 0) ADD_FAILURE() << move;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  test_support::ScratchDir scratch_{"walk-determinism"};
  std::string dir_;
};

TEST_F(Determinism, TheWalkthroughTwiceGivesTheSameTraceAndPhotos) {
  ASSERT_EQ(play("first"), 0) << readFile(dir_ + "/first.stderr");
  ASSERT_EQ(play("second"), 0) << readFile(dir_ + "/second.stderr");

  std::string first = readFile(dir_ + "/first/trace.jsonl"), second = readFile(dir_ + "/second/trace.jsonl");
  ASSERT_NE(first.find("\"ev\":\"exit\""), std::string::npos) << "the first run did not reach the exit";
  if (first != second) {
    size_t at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
    size_t line = first.rfind('\n', at);
    line = line == std::string::npos ? 0 : line + 1;
    FAIL() << "the traces differ from byte " << at << ":\n  first:  " << first.substr(line, 200)
           << "\n  second: " << second.substr(line, 200);
  }
  // One photo each from dress-up, cake making and the cash counter, saved through "savePhoto".
  for (const char* photo : kPhotos) {
    std::string a = dir_ + "/first/data/gallery/" + photo, b = dir_ + "/second/data/gallery/" + photo;
    ASSERT_TRUE(exists(a)) << a;
    EXPECT_EQ(readFile(a), readFile(b)) << photo << " differs between the runs";
  }
  EXPECT_FALSE(exists(dir_ + "/first/data/gallery/photo-0004.png")) << "more photos saved than taken";
}

}  // namespace
