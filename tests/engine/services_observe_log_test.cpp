// The observer hub and the engine log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/observe.h"
#include "services_testing.h"

using services_testing::Recorder;
using ::testing::ElementsAre;

namespace {

// Checks how events reach observers and how log calls become events, echoed lines and back end
// writes. The tests emit events directly or through the log functions, and compare what their
// observers collected with the exact texts and order. Observers, the log back end and the echo
// switch are shared by the whole process, so the tests put back what they change, and those with
// threads join them before reading results.
eng::Event logEvent(const std::string& text) {
  eng::Event e{};
  e.kind = eng::Ev::Log;
  e.a = text;
  return e;
}

TEST(Observe, ObserversRunInRegistrationOrderAndCanChangeTheListFromInside) {
  std::vector<std::string> calls;
  // The first observer captures these by reference, because their values are assigned only after
  // its lambda has been made.
  eng::ObserverId late = 0, second = 0;
  eng::ObserverId first = eng::addObserver([&](const eng::Event& e) {
    calls.push_back("first:" + e.a);
    // Only "one" changes the list, so the nested event does not start another round of changes.
    if (e.a == "one") {
      eng::removeObserver(second);
      late = eng::addObserver([&](const eng::Event& n) { calls.push_back("late:" + n.a); });
      eng::emit(logEvent("nested"));
    }
  });
  second = eng::addObserver([&](const eng::Event& e) { calls.push_back("second:" + e.a); });
  eng::ObserverId third = eng::addObserver([&](const eng::Event& e) { calls.push_back("third:" + e.a); });

  eng::emit(logEvent("one"));
  eng::emit(logEvent("two"));

  // During "one", second is removed before its turn and never runs. The nested event is delivered
  // in full, late included, before "one" goes on to third. Late does not get "one", since it was
  // added after that event had started; it gets "two", as the last in line.
  EXPECT_THAT(calls, ElementsAre("first:one", "first:nested", "third:nested", "late:nested", "third:one",
                                 "first:two", "third:two", "late:two"));
  // These lambdas refer to locals of this test, so they must be gone before it returns.
  for (eng::ObserverId id : {first, third, late}) eng::removeObserver(id);
  calls.clear();
  eng::emit(logEvent("three"));
  EXPECT_TRUE(calls.empty());
}

// Events from several threads reach every observer in one and the same order.
TEST(Observe, AllObserversSeeOneOrderAcrossThreads) {
  // Four threads emit 500 events each, 2000 in all. How the threads interleave is left open; the
  // two recorders only have to agree on it.
  Recorder a, b;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 500; ++i) eng::emit(logEvent(std::to_string(t) + "-" + std::to_string(i)));
    });
  for (std::thread& t : threads) t.join();
  std::vector<std::string> seenByA = a.texts(eng::Ev::Log), seenByB = b.texts(eng::Ev::Log);
  EXPECT_EQ(seenByA.size(), 2000u);
  EXPECT_EQ(seenByA, seenByB);
}

// The log call is kept as a function so that it runs while its own row's recorder is listening.
struct LogCase {
  const char* name;
  std::function<void()> write;
  std::string observed;
};

TEST(Log, FormatsOneObservedLinePerCall) {
  eng::setLogEcho(false);
  // Long enough to show that a formatted line is not cut at a fixed size.
  const std::string longText(5000, 'x');
  const std::vector<LogCase> cases = {
      {"printf arguments", [] { eng::log("scale of scene %f", 0.8); }, "scale of scene 0.800000"},
      {"ints and strings", [] { eng::log("%d %s", -7, "in helper"); }, "-7 in helper"},
      {"trailing newline dropped", [] { eng::log("breaked here\n"); }, "breaked here"},
      {"longer than any buffer", [&] { eng::log("<%s>", longText.c_str()); }, "<" + longText + ">"},
      {"tagged line keeps its text alone",
       [] { eng::logPriority(eng::LogPriority::Debug, "main", "android_app_init"); }, "android_app_init"},
  };
  for (const LogCase& c : cases) {
    Recorder recorder;
    c.write();
    EXPECT_THAT(recorder.texts(eng::Ev::Log), ElementsAre(c.observed)) << c.name;
  }
  eng::setLogEcho(true);
}

TEST(Log, EchoToStandardOutputCanBeSwitchedOff) {
  // The echoed line ends in a newline that the call did not pass.
  const std::vector<std::pair<bool, std::string>> cases = {{true, "adData 150\n"}, {false, ""}};
  for (const auto& c : cases) {
    eng::setLogEcho(c.first);
    testing::internal::CaptureStdout();
    eng::log("adData %d", 150);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.second) << "echo " << c.first;
  }
  eng::setLogEcho(true);
}

// Standard error receives the text unchanged, while the event drops the final newline and has its
// own kind, so it does not show up among the Log events.
TEST(Log, ErrorPrintWritesExactlyAndIsObservedWithoutTheNewline) {
  Recorder recorder;
  testing::internal::CaptureStderr();
  eng::errorPrint("error: on line %d: %s\n", 1, "unexpected token");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: on line 1: unexpected token\n");
  EXPECT_THAT(recorder.texts(eng::Ev::Stderr), ElementsAre("error: on line 1: unexpected token"));
  EXPECT_TRUE(recorder.of(eng::Ev::Log).empty());
}

// Lines from several threads never run into one another on standard output.
// A phone's log keeps each line's priority and tag; standard error text reaches the back end too.
TEST(Log, TheBackEndGetsPriorityAndTagAndTheErrorStream) {
  // Writes each call down as "priority tag line". The engine takes ownership of the back end, so
  // the lines live in the test.
  struct Kept : eng::LogBackend {
    std::vector<std::string>* lines;
    explicit Kept(std::vector<std::string>* l) : lines(l) {}
    void write(eng::LogPriority p, const char* tag, const std::string& line) override {
      lines->push_back(std::to_string(static_cast<int>(p)) + " " + tag + " " + line);
    }
    void writeError(const std::string& text) override { lines->push_back("stderr " + text); }
  };
  std::vector<std::string> lines;
  Recorder recorder;
  eng::setLogBackend(std::make_unique<Kept>(&lines));
  eng::log("plain %d", 1);
  eng::logPriority(eng::LogPriority::Warn, "promo", "careful\n");
  eng::errorPrint("error: on line %d: %s\n", 1, "x");
  // Puts a standard output log back while the vector that Kept points to still exists.
  eng::setLogBackend(std::make_unique<eng::StdioLog>());
  // A plain log call arrives with priority 3 and the tag "marketday". The newline is dropped from
  // "careful" but kept in the error text, which is passed on as it was written.
  EXPECT_THAT(lines, ElementsAre("3 marketday plain 1", "5 promo careful", "stderr error: on line 1: x\n"));
  EXPECT_THAT(recorder.texts(eng::Ev::Log), ElementsAre("plain 1", "careful"));
}

TEST(Log, LinesFromSeveralThreadsStayWhole) {
  eng::setLogEcho(true);
  testing::internal::CaptureStdout();
  std::vector<std::thread> threads;
  const std::string filler(300, 'y');
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &filler] {
      // The thread number is captured by value because the loop goes on changing it; the filler
      // can be a reference since it outlives the join.
      for (int i = 0; i < 200; ++i) eng::log("%d:%s", t, filler.c_str());
    });
  for (std::thread& t : threads) t.join();
  std::string out = testing::internal::GetCapturedStdout();
  size_t lines = 0, start = 0;
  // Each line starts with a one-digit thread number, 0 to 3, which start + 1 skips because the
  // order of threads is not fixed. The rest, such as ":yyy", must match exactly, so text from
  // another line in the middle fails at once.
  for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1, ++lines)
    ASSERT_EQ(out.substr(start + 1, end - start - 1), ":" + filler) << "line " << lines;
  // Four threads of 200 lines each.
  EXPECT_EQ(lines, 800u);
  // start is now just past the last newline, so this shows that no partial line follows it.
  EXPECT_EQ(start, out.size());
}

}  // namespace
