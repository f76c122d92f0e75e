// HTTP GET against a server on the loopback interface that the test runs itself.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/services/http.h"
#include "services_testing.h"
#include "tests/support/network.h"

using services_testing::Recorder;

namespace {

// Answers "/ok" with 200 "hello" and anything else with 404 "nope", one connection at a time.
class LoopbackServer {
 public:
  // Binding with port 0 lets the kernel pick a free port, which getsockname reads back into port_.
  // If bind or listen fails, the constructor returns with port_ still 0 and no thread started, and
  // that is why the tests assert a port above 0 first.
  LoopbackServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(listener_, 8) != 0) return;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackServer() {
    // The flag goes up before the listener closes, so a thread busy in answer() finds it set
    // afterwards and does not return to accept() on a closed descriptor. A thread already waiting
    // in accept() is woken by the shutdown and leaves on the negative result.
    stopping_ = true;
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    // A std::thread destroyed while joinable ends the process. It is not joinable when the
    // constructor gave up early.
    if (thread_.joinable()) thread_.join();
  }
  int port() const { return port_; }

 private:
  void serve() {
    for (;;) {
      int client = accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      answer(client);
      close(client);
      if (stopping_) return;
    }
  }
  static void answer(int client) {
    std::string request;
    char buffer[1024];
    ssize_t n;
    // The request may come in pieces, so reading goes on until the blank line that ends the
    // headers, or until the client closes or the read fails.
    while (request.find("\r\n\r\n") == std::string::npos && (n = read(client, buffer, sizeof buffer)) > 0)
      request.append(buffer, static_cast<size_t>(n));
    // Searching backwards from position 0 tests the start of the request only. The space after the
    // path keeps "/okay" from counting as "/ok".
    const bool ok = request.rfind("GET /ok ", 0) == 0;
    const std::string body = ok ? "hello" : "nope";
    const std::string reply = std::string(ok ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                              "\r\nContent-Length: " + std::to_string(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body;
    if (write(client, reply.data(), reply.size()) < 0) return;
  }
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// A port nothing listens on: bound once to learn a free number, then let go.
int closedPort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // The socket is bound but never listens, and is closed before the number is used.
  bind(s, reinterpret_cast<sockaddr*>(&addr), len);
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  close(s);
  return ntohs(addr.sin_port);
}

// One request and the reply expected for it. A 404 still counts as succeeded, because a reply
// arrived; without a reply the status is 0 and the body empty.
struct HttpCase {
  std::string url;
  bool succeeded;
  long status;
  std::string body;
};

// Steps frames until the call-back has run (or ten seconds of real time have gone by).
std::optional<eng::HttpResponse> getAndStep(const HttpCase& c, const std::string& tag) {
  std::optional<eng::HttpResponse> got;
  const std::thread::id mainThread = std::this_thread::get_id();
  eng::httpGet(c.url, tag, 4.0f, [&](const eng::HttpResponse& r) {
    EXPECT_EQ(std::this_thread::get_id(), mainThread) << c.url;
    got = r;
  });
  // The transfer is over before the first frame, so an empty result here shows that a finished
  // reply waits for stepFrame().
  eng::httpWaitIdle();
  EXPECT_FALSE(got) << "delivered before a frame was stepped: " << c.url;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The deadline turns a lost call-back into an empty optional, which the callers report, instead
  // of a test that hangs.
  while (!got && std::chrono::steady_clock::now() < deadline) {
    eng::director().stepFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return got;
}

TEST(Http, ResponsesArriveOnTheMainThreadInALaterFrame) {
  eng::setLogEcho(false);
  test_support::UsingCurl network;
  LoopbackServer server;
  ASSERT_GT(server.port(), 0);
  const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
  const std::vector<HttpCase> cases = {
      {base + "/ok", true, 200, "hello"},
      {base + "/missing", true, 404, "nope"},
      {"http://127.0.0.1:" + std::to_string(closedPort()) + "/ok", false, 0, ""},
      {"", false, 0, ""},
      {"file:///etc/hostname", false, 0, ""},
  };
  for (const HttpCase& c : cases) {
    // A fresh recorder for each case keeps the count of one Http event from including earlier
    // requests.
    Recorder recorder;
    std::optional<eng::HttpResponse> got = getAndStep(c, "Get Response");
    ASSERT_TRUE(got) << "no call-back for " << c.url;
    EXPECT_EQ(got->succeeded, c.succeeded) << c.url;
    EXPECT_EQ(got->status, c.status) << c.url;
    EXPECT_EQ(got->body, c.body) << c.url;
    EXPECT_EQ(got->tag, "Get Response") << c.url;
    EXPECT_EQ(got->error.empty(), c.succeeded) << c.url << ": " << got->error;
    ASSERT_EQ(recorder.of(eng::Ev::Http).size(), 1u) << c.url;
    EXPECT_EQ(recorder.of(eng::Ev::Http)[0].a, c.url);
    EXPECT_EQ(recorder.of(eng::Ev::Http)[0].b, "Get Response");
  }
  eng::setLogEcho(true);
}

// Without a back end (a headless run the host gave no network) every request fails, still in a later frame.
TEST(Http, TheNullBackEndFailsEveryRequest) {
  Recorder recorder;
  // getAndStep() reads only the URL; the other fields just fill the case.
  std::optional<eng::HttpResponse> got = getAndStep({"http://127.0.0.1:1/ok", false, 0, ""}, "Get Response");
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->succeeded);
  EXPECT_EQ(got->error, "no network");
  EXPECT_EQ(recorder.of(eng::Ev::Http).size(), 1u);
}

// HTTPS trusts the certificate store the host names: one that cannot be read fails the request, naming it.
TEST(Http, HttpsUsesTheCertificateStoreTheHostNames) {
  eng::setLogEcho(false);
  LoopbackServer server;
  ASSERT_GT(server.port(), 0);
  const std::string url = "https://127.0.0.1:" + std::to_string(server.port()) + "/ok";
  const std::string store = "/nonexistent/marketday-authorities.pem";
  // The first round names a store that does not exist, and the error must contain its path. The
  // second names none, and the path must not appear.
  for (const std::string& named : {store, std::string()}) {
    // Made inside the loop so that each round's request runs with its own store setting.
    test_support::UsingCurl network(named);
    std::optional<eng::HttpResponse> got = getAndStep({url, false, 0, ""}, "Get Response");
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->succeeded);
    EXPECT_EQ(got->error.find(store) != std::string::npos, !named.empty()) << got->error;
  }
  eng::setLogEcho(true);
}

}  // namespace
