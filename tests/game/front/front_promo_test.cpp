// The promotion service client: which ids may go into a store link, how replies are read, and what a real
// request against a loopback server delivers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/observe.h"
#include "engine/services/http.h"
#include "promo/PromoService.h"
#include "tests/support/loopback_server.h"

namespace {

// The table pins the rule: at least two parts joined by single dots, each starting with an ASCII
// letter and going on with letters, digits or underscores. The last two rows fix the length limit:
// "c." plus 253 letters is 255 characters and passes, one more makes 256 and fails.
TEST(FrontPromoAppId, OnlyAndroidApplicationIdsPass) {
  struct Case {
    std::string id;
    bool valid;
  };
  // The row with a NUL needs its explicit length of 7: built from the bare literal, the string
  // would end at the NUL and become "com.x", which has a valid form.
  const Case cases[] = {
      {"com.pebblewick.farmday", true},
      {"a.b", true},
      {"Com.Example_1.app_2", true},
      {"", false},
      {"com", false},
      {".com.x", false},
      {"com..x", false},
      {"com.x.", false},
      {"1com.x", false},
      {"com.1x", false},
      {"com._x", false},
      {"com.x-y", false},
      {"com.x y", false},
      {"com.x&referrer=evil", false},
      {"com.x/../../y", false},
      {"com.x\n", false},
      {std::string("com.x\0y", 7), false},
      {"market://details?id=com.x", false},
      {"com.\xd0\xbf\xd1\x80.app", false},
      {"c." + std::string(253, 'a'), true},
      {"c." + std::string(254, 'a'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(promo::isValidAppId(c.id), c.valid) << '"' << c.id << '"';
}

// An empty string in an id column means that the parser must leave that field empty; `problems`
// tells whether it must also report at least one reason.
struct ParseCase {
  const char* what;
  std::string body;
  const char* promoted;
  const char* newApp;
  const char* exitPromo;
  const char* thumbA0;
  bool problems;
};

// A bad field costs only itself: the number in promotedApp leaves newApp at "com.p.zoo", and the
// counter sent as text leaves promotedApp usable. A thumbnail pair stands or falls as a whole, so
// "com.p.a" is dropped along with its bad partner. The oversized body holds no ids, so only its
// `problems` flag tells it from the empty object.
TEST(FrontPromoReply, KeepsOnlyUsableIds) {
  const ParseCase cases[] = {
      {"full reply",
       R"({"promotedApp":"com.p.farm","newApp":"com.p.zoo","exitPromoApp":"com.p.bake",)"
       R"("exitThumbA":["com.p.a","com.p.b"],"exitThumbB":["com.p.c","com.p.d"],"useCase":2})",
       "com.p.farm", "com.p.zoo", "com.p.bake", "com.p.a", false},
      {"empty object", "{}", "", "", "", "", false},
      {"not json", "<html>oops</html>", "", "", "", "", true},
      {"truncated", R"({"promotedApp":"com.p.farm")", "", "", "", "", true},
      {"array", R"(["com.p.farm"])", "", "", "", "", true},
      {"number id", R"({"promotedApp":42,"newApp":"com.p.zoo"})", "", "com.p.zoo", "", "", true},
      {"hostile id", R"j({"promotedApp":"com.p.farm&id=evil","newApp":"javascript:alert(1)"})j", "", "", "",
       "", true},
      {"half a thumbnail", R"({"exitThumbA":["com.p.a","../x"]})", "", "", "", "", true},
      {"thumbnail not a pair", R"({"exitThumbA":["com.p.a"]})", "", "", "", "", true},
      {"duplicate key", R"({"promotedApp":"com.p.farm","promotedApp":"com.p.evil"})", "", "", "", "", true},
      {"counter not whole", R"({"promotedApp":"com.p.farm","useCase":"2"})", "com.p.farm", "", "", "", true},
      {"nul inside", std::string("{\"promotedApp\":\"com.p\\u0000x\"}"), "", "", "", "", true},
      {"too large", "{\"pad\":\"" + std::string(70000, 'x') + "\"}", "", "", "", "", true},
  };
  for (const ParseCase& c : cases) {
    promo::Reply r = promo::parseReply(c.body.data(), c.body.size());
    EXPECT_EQ(r.promotedApp, c.promoted) << c.what;
    EXPECT_EQ(r.newApp, c.newApp) << c.what;
    EXPECT_EQ(r.exitPromoApp, c.exitPromo) << c.what;
    EXPECT_EQ(r.exitThumbA[0], c.thumbA0) << c.what;
    EXPECT_EQ(!r.problems.empty(), c.problems) << c.what;
  }
}

TEST(FrontPromoReply, CountersAreReadWhenWhole) {
  std::string body = R"({"useCase":3,"load":7,"show":0,"promotedApp":"com.p.farm"})";
  promo::Reply r = promo::parseReply(body.data(), body.size());
  // The flags tell a counter sent as 0, like "show" here, from one that was not sent.
  EXPECT_TRUE(r.hasUseCase && r.hasLoad && r.hasShow);
  EXPECT_EQ(r.useCase, 3);
  EXPECT_EQ(r.load, 7);
  EXPECT_EQ(r.show, 0);
  // 99999999999 is beyond a 32-bit int, whose top is 2147483647; the counter must count as absent
  // rather than arrive cut or wrapped.
  body = R"({"useCase":99999999999})";
  r = promo::parseReply(body.data(), body.size());
  EXPECT_FALSE(r.hasUseCase);
}

// ---- requests

class FrontPromoRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::setLogEcho(false);
    // The observer writes into this fixture through `this`, so TearDown has to remove it before
    // the fixture is destroyed.
    observer = eng::addObserver([this](const eng::Event& e) {
      if (e.kind == eng::Ev::Log) logs.push_back(e.a);
      if (e.kind == eng::Ev::Http) tags.push_back(e.b);
    });
  }
  void TearDown() override { eng::removeObserver(observer); }

  // Sends one request and lets the reply reach the main thread.
  void run(const std::string& url) {
    promo::request(
        url, [this](const promo::Reply& r) { replies.push_back(r); }, [this] { ++failures; });
    // The wait comes before the frames: stepping first could use up all three before the answer is
    // in, and neither call-back would have run when the test checks.
    eng::httpWaitIdle();
    for (int i = 0; i < 3; ++i) eng::director().stepFrame();
  }
  bool logged(const std::string& part) const {
    for (const std::string& line : logs)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  eng::ObserverId observer = 0;
  std::vector<std::string> logs, tags;
  // One request must end in exactly one of the two: an entry here or one more in `failures`.
  std::vector<promo::Reply> replies;
  int failures = 0;
};

// The status outranks the body: the 404 carries a valid id and still fails. A well-formed reply
// whose only id is refused also counts as a failure, not as an empty reply.
TEST_F(FrontPromoRequest, AnswersThatAreNotUsableAreDropped) {
  struct Case {
    const char* what;
    int status;
    std::string body;
    const char* logPart;
  };
  const Case cases[] = {
      {"not found", 404, R"({"promotedApp":"com.p.farm"})", "status 404"},
      {"server error", 500, "", "status 500"},
      {"malformed", 200, "{\"promotedApp\":", "not JSON"},
      {"hostile id only", 200, R"({"promotedApp":"com.p.farm;rm -rf /"})", "is not an application id"},
  };
  for (const Case& c : cases) {
    LoopbackServer server(c.status, c.body);
    ASSERT_TRUE(server.ok());
    // The fixture lives through the whole loop, so what the previous case collected has to go, or
    // its log lines could satisfy this one.
    replies.clear();
    failures = 0;
    logs.clear();
    run(server.url("/promo"));
    EXPECT_TRUE(replies.empty()) << c.what;
    EXPECT_EQ(failures, 1) << c.what;
    EXPECT_TRUE(logged(c.logPart)) << c.what;
    // Exactly one request also shows that a failed answer is not asked for again.
    EXPECT_EQ(server.requests().size(), 1u) << c.what;
  }
}

// One good id is enough for a reply to be delivered: the bad newApp arrives empty and is logged,
// while promotedApp and the counter come through.
TEST_F(FrontPromoRequest, UsableAnswerArrivesWithItsIds) {
  LoopbackServer server(200, R"({"promotedApp":"com.p.farm","newApp":"bad id","load":4})");
  ASSERT_TRUE(server.ok());
  run(server.url("/promo?v=1"));
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(replies[0].promotedApp, "com.p.farm");
  EXPECT_EQ(replies[0].newApp, "");
  EXPECT_EQ(replies[0].load, 4);
  EXPECT_TRUE(logged("\"newApp\": \"bad id\" is not an application id"));
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0], "GET /promo?v=1 HTTP/1.1");
  EXPECT_EQ(tags, std::vector<std::string>{"Get Response"});
}

TEST_F(FrontPromoRequest, ATrickledAnswerFailsAtTheTimeLimit) {
  // The JSON is complete before the 300 blanks, which only draw out the transfer; the id in it
  // must not be delivered when time runs out.
  LoopbackServer server(200, R"({"promotedApp":"com.p.farm"})" + std::string(300, ' '),
                        std::chrono::milliseconds(50));
  ASSERT_TRUE(server.ok());
  eng::setHttpTimeLimit(0.5f);
  run(server.url("/promo"));
  // The limit is set apart from the request and would outlast this test, so it goes back to 0
  // before the checks.
  eng::setHttpTimeLimit(0);
  EXPECT_TRUE(replies.empty());
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(logged("timed out"));
}

// A reply far over the 64 KiB a promotion may take: reading stops at the limit, long before the 32 MiB any
// reply may buffer.
TEST_F(FrontPromoRequest, AnAnswerOverTheLimitIsCutThere) {
  // 1 MiB above the general limit, so the body breaks both limits and the logged 65536 shows which
  // one ended the reading.
  const size_t size = eng::kMaxHttpBodyBytes + (1u << 20);
  LoopbackServer server(200, "{\"promotedApp\":\"com.p.farm\",\"pad\":\"" + std::string(size, ' ') + "\"}");
  ASSERT_TRUE(server.ok());
  run(server.url("/promo"));
  EXPECT_TRUE(replies.empty());
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(logged("promotion reply dropped: no answer (the reply is larger than 65536 bytes)"));
  // The server may send more than the client reads, since socket buffers take up data too; half
  // the general limit leaves room for that.
  EXPECT_LT(server.sent(), eng::kMaxHttpBodyBytes / 2) << "bytes the server could send before the cut";
}

// Even with nothing to ask, the failure call-back runs once, so a caller waiting for either
// call-back is not left hanging.
TEST_F(FrontPromoRequest, EmptyAddressFailsWithoutReply) {
  run("");
  EXPECT_TRUE(replies.empty());
  EXPECT_EQ(failures, 1);
}

}  // namespace
