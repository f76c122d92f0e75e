// The native entry runs on whatever thread the Java part calls it from. Two threads flood it with messages
// while the walkthrough plays on the main thread; under ThreadSanitizer (label tsan) any data race between
// them and the game ends the test.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bridge/NDKHelper.h"
#include "engine/core/log.h"
#include "engine/core/observe.h"
#include "host/desktop/runner.h"
#include "tests/support/read_file.h"
#include "tests/support/scratch_dir.h"

namespace {

// What the Java part sends, and a message the game does not know.
const std::vector<std::string> kMessages = {
    R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"50"}})",
    R"({"calling_method_name":"returnFromUnity","calling_method_params":{"bundleid":"0"}})",
    R"({"calling_method_name":"returnFromUnity","calling_method_params":{"bundleid":"5"}})",
    R"({"calling_method_name":"somethingElse"})",
};

using test_support::readFile;

TEST(NativeEntry, FloodedFromTwoThreadsWhileTheWalkthroughPlays) {
  // The walkthrough's input without its expectations: the flood changes what the Java part says, and the
  // game is to play on whatever it says.
  std::istringstream walkthrough(readFile(MARKETDAY_TEST_DATA "/walkthrough.play"));
  std::string script, line;
  while (std::getline(walkthrough, line))
    if (line.rfind("expect", 0) != 0) script += line + "\n";
  ASSERT_FALSE(script.empty());
  test_support::ScratchDir scratch("flood-tests");
  ASSERT_TRUE(scratch.ok());
  RunOptions options;
  options.script = "walkthrough";
  options.dataDir = scratch.path() + "/data";
  options.shotsDir = scratch.path() + "/shots";
  options.java = "sim";
  options.trace = "/dev/null";  // the trace writer takes every line too, and the echo is off

  std::atomic<long> received{0};
  const eng::ObserverId observer = eng::addObserver([&](const eng::Event& e) {
    if (e.kind == eng::Ev::Recv) ++received;
  });
  std::atomic<bool> playing{true};
  std::atomic<long> sent{0};
  auto flood = [&](size_t first) {
    for (size_t i = first; playing.load(); ++i) {
      const std::string& message = kMessages[i % kMessages.size()];
      handleIncomingMessage(message.data(), message.size());
      ++sent;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  };
  std::thread a(flood, 0), b(flood, 1);
  std::string errors;
  const int status = runScenarioText(script, options, nullptr, &errors);
  playing = false;
  a.join();
  b.join();
  eng::removeObserver(observer);
  eng::setLogEcho(true);

  // Status 1 when a scene the script waits for does not come in time; never malformed, never a crash.
  EXPECT_TRUE(status == 0 || status == 1) << status << ": " << errors;
  EXPECT_GT(sent.load(), 0);
  EXPECT_GE(received.load(), sent.load()) << "every message reaches the observers, the stand-in's too";
}

}  // namespace
