// A server that trickles its reply: the overall time limit gives the request up, and abandoning a request
// (quitting) cuts it without waiting and delivers nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/services/http.h"
#include "services_testing.h"
#include "tests/support/loopback_server.h"

namespace {

using namespace std::chrono_literals;

const std::string kSlowBody(400, ' ');  // at one byte every 50 ms, 20 s and more to send in full

// Polls `done` for up to ten seconds of real time, stepping frames meanwhile.
template <typename Done>
bool stepUntil(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    eng::director().stepFrame();
    std::this_thread::sleep_for(5ms);
  }
  return done();
}

class HttpSlow : public ::testing::Test {
 protected:
  void SetUp() override { eng::setLogEcho(false); }
  void TearDown() override {
    eng::setHttpTimeLimit(0);
    eng::setLogEcho(true);
  }
};

TEST_F(HttpSlow, TheTimeLimitEndsATrickledReply) {
  EXPECT_EQ(eng::httpTimeLimit(), eng::kDefaultHttpTimeLimit);
  eng::setHttpTimeLimit(0.5f);
  LoopbackServer server(200, kSlowBody, 50ms);
  ASSERT_TRUE(server.ok());
  std::optional<eng::HttpResponse> got;
  eng::httpGet(server.url("/slow"), "Get Response", 4.0f, [&](const eng::HttpResponse& r) { got = r; });
  ASSERT_TRUE(stepUntil([&] { return got.has_value(); }));
  EXPECT_FALSE(got->succeeded);
  EXPECT_THAT(got->error, ::testing::HasSubstr("timed out"));
  EXPECT_EQ(got->body, "");
}

TEST_F(HttpSlow, AbandonedRequestIsCutAndDeliversNothing) {
  LoopbackServer server(200, kSlowBody, 50ms);
  ASSERT_TRUE(server.ok());
  bool delivered = false;
  eng::httpGet(server.url("/slow"), "Get Response", 4.0f,
               [&](const eng::HttpResponse&) { delivered = true; });
  ASSERT_TRUE(stepUntil([&] { return !server.requests().empty(); }));
  eng::httpAbandon();
  EXPECT_TRUE(stepUntil([&] { return server.cutOff(); })) << "the transfer went on after it was abandoned";
  for (int i = 0; i < 5; ++i) eng::director().stepFrame();
  EXPECT_FALSE(delivered);
}

// MARKETDAY_HTTP_TIME_LIMIT: a number above the accepted range is said to be too large, with the range, and
// cut to its top; anything else that is not a positive number is said so and gives the default.
TEST_F(HttpSlow, TheTimeLimitVariableNamesTheAcceptedRange) {
  const struct {
    const char* text;
    float expected;
    const char* said;  // nullptr: no line
  } cases[] = {
      {"2.5", 2.5f, nullptr},
      {"600", 600, nullptr},
      {"1e-50", 0.001f, nullptr},
      {"", eng::kDefaultHttpTimeLimit, nullptr},
      {"1e40", 600,
       "is too large: seconds above 0 and up to 600 are accepted; requests are limited to 600 s"},
      {"601", 600, "is too large"},
      {"inf", 600, "is too large"},
      {"0", eng::kDefaultHttpTimeLimit,
       "is not a positive number of seconds (above 0 and up to 600 are accepted)"},
      {"-4", eng::kDefaultHttpTimeLimit, "is not a positive number"},
      {"nan", eng::kDefaultHttpTimeLimit, "is not a positive number"},
      {"5s", eng::kDefaultHttpTimeLimit, "is not a positive number"},
  };
  for (const auto& c : cases) {
    setenv("MARKETDAY_HTTP_TIME_LIMIT", c.text, 1);
    eng::setHttpTimeLimit(0);
    services_testing::Recorder recorder;
    EXPECT_EQ(eng::httpTimeLimit(), c.expected) << c.text;
    const std::vector<std::string> lines = recorder.texts(eng::Ev::Log);
    if (!c.said) {
      EXPECT_THAT(lines, ::testing::IsEmpty()) << c.text;
      continue;
    }
    EXPECT_THAT(lines, ::testing::ElementsAre(::testing::AllOf(
                           ::testing::HasSubstr("MARKETDAY_HTTP_TIME_LIMIT=\"" + std::string(c.text) + "\""),
                           ::testing::HasSubstr(c.said))))
        << c.text;
  }
  unsetenv("MARKETDAY_HTTP_TIME_LIMIT");
}

TEST_F(HttpSlow, TimeLimitSettingFallsBackToTheDefault) {
  const struct {
    float set, expected;
  } cases[] = {{2.5f, 2.5f}, {0, eng::kDefaultHttpTimeLimit}, {-3, eng::kDefaultHttpTimeLimit}, {1e9f, 600}};
  for (const auto& c : cases) {
    eng::setHttpTimeLimit(c.set);
    EXPECT_EQ(eng::httpTimeLimit(), c.expected) << c.set;
  }
}

}  // namespace
