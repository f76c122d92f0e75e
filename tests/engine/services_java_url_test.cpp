// The Java helper and the URL opener.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/services/java.h"
#include "engine/services/sdl/sdl_url.h"
#include "engine/services/url.h"
#include "services_testing.h"

using services_testing::Recorder;
using services_testing::TempDir;
using ::testing::ElementsAre;

namespace {

// Checks how a call to a static Java method finds its target, and how a link travels from openURL
// to the system's opener. Calls go to functions registered in the process, or to a Java back end
// once one is set; a miss returns false and logs one line. Links are recorded as events whether or
// not a back end takes them. The registry, the back ends and the log echo outlive a single test,
// so each test that changes them puts them back.
const char* const kClass = "co/pebblewick/marketday/AndroidNDKHelper";
// The spelling is part of the lookup key: the row with "ReceiveCppMessage" below has to miss.
const char* const kMethod = "RecieveCppMessage";
// JNI notation for a method that takes one String and returns nothing.
const char* const kSignature = "(Ljava/lang/String;)V";

class JavaTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::setLogEcho(false); }
  void TearDown() override {
    // The registered lambdas refer to locals of the test that has just ended, so they must not
    // stay callable.
    eng::clearJavaStaticMethods();
    eng::setJavaBackend(nullptr);
    eng::setLogEcho(true);
  }
};

TEST_F(JavaTest, CallsTheMethodRegisteredUnderClassNameAndSignature) {
  std::vector<std::string> received;
  eng::registerJavaStaticMethod(kClass, kMethod, kSignature,
                                [&](const std::string& s) { received.push_back(s); });
  struct Case {
    const char *cls, *method, *signature;
    bool found;
  };
  // Each failing row changes just one of the three keys, which shows that every one of them takes
  // part in the match.
  const std::vector<Case> cases = {
      {kClass, kMethod, kSignature, true},
      {kClass, kMethod, "(I)V", false},
      {kClass, "ReceiveCppMessage", kSignature, false},
      {"co/pebblewick/marketday/Other", kMethod, kSignature, false},
  };
  for (const Case& c : cases) {
    Recorder recorder;
    received.clear();
    EXPECT_EQ(eng::callStaticVoidMethod(c.cls, c.method, c.signature, "{}"), c.found)
        << c.method << c.signature;
    EXPECT_EQ(received.size(), c.found ? 1u : 0u);
    // The message leaves the signature out, so the "(I)V" row reports the same name that is
    // registered.
    const std::string failure = std::string("Failed to find static method id of ") + c.cls + "." + c.method;
    EXPECT_EQ(recorder.texts(eng::Ev::Log),
              c.found ? std::vector<std::string>{} : std::vector<std::string>{failure});
  }
}

// A Java part that answers at once calls back into the library, which sends again: no lock may be held.
TEST_F(JavaTest, AMethodMayCallBackIntoTheHelper) {
  std::vector<std::string> received;
  eng::registerJavaStaticMethod(kClass, kMethod, kSignature, [&](const std::string& s) {
    received.push_back(s);
    // "ask" is stored before the nested call, which stores "answer" and stops there, hence the
    // order expected below.
    if (s == "ask") eng::callStaticVoidMethod(kClass, kMethod, kSignature, "answer");
  });
  EXPECT_TRUE(eng::callStaticVoidMethod(kClass, kMethod, kSignature, "ask"));
  EXPECT_THAT(received, ElementsAre("ask", "answer"));
}

TEST_F(JavaTest, AJvmBackEndReplacesTheRegistry) {
  bool registryCalled = false;
  eng::registerJavaStaticMethod(kClass, kMethod, kSignature,
                                [&](const std::string&) { registryCalled = true; });
  std::vector<std::string> jvm;
  // Notes each call and reports only kMethod as found. The engine owns the back end, so the notes
  // go to a vector that the test keeps.
  struct Jvm : eng::JavaBackend {
    std::vector<std::string>* calls;
    explicit Jvm(std::vector<std::string>* c) : calls(c) {}
    bool callStatic(const std::string& cls, const std::string& method, const std::string& signature,
                    const std::vector<std::string>& args, std::optional<std::string>*) override {
      calls->push_back(cls + " " + method + " " + signature + " " + args.at(0));
      return method == kMethod;
    }
  };
  eng::setJavaBackend(std::make_unique<Jvm>(&jvm));
  Recorder recorder;
  EXPECT_TRUE(eng::callStaticVoidMethod(kClass, kMethod, kSignature, "x"));
  // The back end sees this call too, making two entries in jvm; its false result becomes the same
  // log line that a registry miss gives.
  EXPECT_FALSE(eng::callStaticVoidMethod(kClass, "nothing", kSignature, "y"));
  EXPECT_FALSE(registryCalled);
  EXPECT_EQ(jvm.size(), 2u);
  EXPECT_EQ(jvm[0], std::string(kClass) + " " + kMethod + " " + kSignature + " x");
  EXPECT_THAT(recorder.texts(eng::Ev::Log),
              ElementsAre(std::string("Failed to find static method id of ") + kClass + ".nothing"));
}

TEST(Url, EveryRequestIsObservedAndHandedToTheBackEnd) {
  Recorder recorder;
  EXPECT_TRUE(eng::openURL("market://search?q=pub:Pebblewick"));  // no back end: nothing to fail
  std::vector<std::string> handed;
  struct Refusing : eng::UrlBackend {
    std::vector<std::string>* handed;
    explicit Refusing(std::vector<std::string>* h) : handed(h) {}
    bool open(const std::string& url) override {
      handed->push_back(url);
      return false;
    }
  };
  eng::setUrlBackend(std::make_unique<Refusing>(&handed));
  // The refusal comes back as openURL's own result, yet the request is still recorded.
  EXPECT_FALSE(eng::openURL("market://details?id=x"));
  // Removed while the vector it points to still exists.
  eng::setUrlBackend(nullptr);
  EXPECT_THAT(recorder.texts(eng::Ev::Url),
              ElementsAre("market://search?q=pub:Pebblewick", "market://details?id=x"));
  // The first link was opened before this back end was set, so only the recorder has it.
  EXPECT_THAT(handed, ElementsAre("market://details?id=x"));
}

TEST(Url, OnlyWebAndStoreLinksGoToTheSystemOpener) {
  eng::setLogEcho(false);
  // These fail in different ways: no link at all, another scheme, a leading dash that a program
  // could take for an option, a single slash, a space, a newline, and nothing after the slashes.
  for (const char* url : {"", "file:///etc/passwd", "javascript:alert(1)", "-x https://a.test", "market:/x",
                          "https://a.test/a b", "https://a.test/\n", "http://"}) {
    Recorder recorder;
    EXPECT_FALSE(eng::SdlUrlBackend().open(url)) << url;
    EXPECT_EQ(recorder.of(eng::Ev::Log).size(), 1u) << url;
  }
  eng::setLogEcho(true);
}

// Returns the file's text once the path exists. After ten seconds without it the stream fails to
// open and the result is empty, which the caller's comparison reports.
std::string waitForFile(const std::string& path) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  struct stat st;
  while (::stat(path.c_str(), &st) != 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The link reaches the opener as its one argument, shell characters and all, and runs nothing else.
TEST(Url, TheSystemOpenerGetsTheLinkAsOneArgumentWithoutAShell) {
  TempDir dir;
  const std::string opener = dir / "xdg-open";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$OPENER_OUT.tmp\"\n"
                           "mv \"$OPENER_OUT.tmp\" \"$OPENER_OUT\"\n";
  ASSERT_EQ(::chmod(opener.c_str(), 0755), 0);
  // Copied into a string because setenv may invalidate the pointer that getenv returned.
  const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  // Put in front so that this script is found before an installed xdg-open.
  setenv("PATH", (dir.path() + ":" + oldPath).c_str(), 1);
  setenv("OPENER_OUT", (dir / "out").c_str(), 1);
  // A shell would expand ${IFS} to white space and create "pwned", while the link itself holds no
  // space and so is not refused for one.
  const std::string url = "https://a.test/?q=$(touch${IFS}" + (dir / "pwned") + ");`touch${IFS}pwned`&x='\"";
  EXPECT_TRUE(eng::SdlUrlBackend().open(url));
  EXPECT_EQ(waitForFile(dir / "out"), "1\n" + url + "\n");
  struct stat st;
  // Checked after the output has appeared, when the opener has already run.
  EXPECT_NE(::stat((dir / "pwned").c_str(), &st), 0);
  setenv("PATH", oldPath.c_str(), 1);
  unsetenv("OPENER_OUT");
}

}  // namespace
