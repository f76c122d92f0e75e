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
#include "tests/support/loopback_server.h"
#include "tests/support/network.h"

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
  test_support::UsingCurl network;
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
