// The whole chain of activities played ten times in one process: the resident memory when the selection scene
// is entered after the tenth round stays within 10 % of that after the first (no growth per round), and under
// the sanitizer build LeakSanitizer checks at exit that nothing was left behind.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/observe.h"
#include "host/desktop/runner.h"
#include "tests/support/read_file.h"
#include "tests/support/scratch_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_ASAN 1
#endif
#endif
#ifndef SOAK_UNDER_ASAN
#define SOAK_UNDER_ASAN 0
#endif

namespace {

constexpr int kRounds = 10;
constexpr double kAllowedGrowth = 0.10;  // of the resident memory after the first round
constexpr const char* kSelection = "GamePlaySceneSelection";
constexpr bool kUnderAsan = SOAK_UNDER_ASAN;

// From launch through the splash and the main menu's play button to the selection scene.
constexpr const char* kToSelection =
    "until scene MainMenu 10\n"
    "wait 3.2\n"
    "tapnode playBtn\n"
    "until scene GamePlaySceneSelection 3\n";

// Free heap pages are handed back first, so that what is measured is memory still held, not what the
// allocator happens to keep cached from the last scene's textures.
long residentBytes() {
  malloc_trim(0);
  long pages = 0, resident = 0;
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return -1;
  int read = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return read == 2 ? resident * sysconf(_SC_PAGESIZE) : -1;
}

using test_support::readFile;

TEST(Soak, TenRoundsOfTheActivitiesInOneProcess) {
  std::string round = readFile(MARKETDAY_TEST_DATA "/game/soak/round.txt");
  ASSERT_FALSE(round.empty()) << "cannot read " MARKETDAY_TEST_DATA "/game/soak/round.txt";
  std::string script = kToSelection;
  for (int i = 0; i < kRounds; ++i) script += round;

  test_support::ScratchDir scratch("soak-tests");
  ASSERT_TRUE(scratch.ok());
  const std::string& dir = scratch.path();
  RunOptions options;
  options.script = "soak";
  options.dataDir = dir + "/data";
  options.shotsDir = dir + "/shots";
  options.java = "sim";

  // Entries of the selection scene: the first from the main menu, then one after each round.
  std::vector<long> resident;
  eng::ObserverId watch = eng::addObserver([&resident](const eng::Event& e) {
    eng::setLogEcho(
        false);  // the runner echoes the log when it writes no trace; ten rounds of it say nothing
    if (e.kind == eng::Ev::Entered && e.a == kSelection) resident.push_back(residentBytes());
  });
  std::string errors;
  int status = runScenarioText(script, options, nullptr, &errors);
  eng::removeObserver(watch);

  ASSERT_EQ(status, 0) << errors;
  ASSERT_EQ(resident.size(), static_cast<size_t>(kRounds + 1));
  for (long bytes : resident) ASSERT_GT(bytes, 0) << "cannot read /proc/self/statm";
  std::printf("resident memory at the selection scene, rounds 0 to %d (KiB):", kRounds);
  for (long bytes : resident) std::printf(" %ld", bytes / 1024);
  std::printf("\n");
  if (kUnderAsan) {
    GTEST_LOG_(INFO)
        << "AddressSanitizer's quarantine holds freed memory: the resident memory is not compared";
    return;
  }
  double first = static_cast<double>(resident[1]), last = static_cast<double>(resident[kRounds]);
  EXPECT_LE(last, first * (1 + kAllowedGrowth))
      << "after round 1: " << first << " bytes, after round " << kRounds << ": " << last;
  EXPECT_GE(last, first * (1 - kAllowedGrowth))
      << "after round 1: " << first << " bytes, after round " << kRounds << ": " << last;
}

}  // namespace
