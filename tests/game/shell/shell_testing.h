// Fixture of the shell tests: a clean director, store and Java part, and everything the game did.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/files.h"
#include "engine/java.h"
#include "engine/log.h"
#include "engine/observe.h"
#include "engine/ref.h"
#include "engine/store.h"

namespace shell_testing {

constexpr const char* kJavaClass = "co/pebblewick/marketday/AndroidNDKHelper";

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::setLogEcho(false);
    eng::director().reset();
    eng::director().setAnimationInterval(1.0f / 30);
    eng::director().setDesignResolution({960, 640}, eng::ResolutionPolicy::ExactFit);
    eng::files().setAssetsRoot(MARKETDAY_ASSETS);
    eng::store().clearForTests();
    eng::registerJavaStaticMethod(kJavaClass, "RecieveCppMessage", "(Ljava/lang/String;)V",
                                  [this](const std::string& text) { received_.push_back(text); });
    observer_ = eng::addObserver([this](const eng::Event& e) { events_.push_back(e); });
  }
  void TearDown() override {
    eng::removeObserver(observer_);
    eng::director().reset();
    eng::drainAutoreleasePool();
    eng::clearJavaStaticMethods();
    eng::store().clearForTests();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) eng::director().stepFrame();
  }
  // The `a` texts of every observed event of one kind, in order.
  std::vector<std::string> texts(eng::Ev kind) const {
    std::vector<std::string> out;
    for (const eng::Event& e : events_) {
      if (e.kind == kind) out.push_back(e.a);
    }
    return out;
  }
  // Stored-key writes as "key=value".
  std::vector<std::string> writes() const {
    std::vector<std::string> out;
    for (const eng::Event& e : events_) {
      if (e.kind == eng::Ev::Store) out.push_back(e.a + "=" + e.c);
    }
    return out;
  }

  std::vector<eng::Event> events_;
  std::vector<std::string> received_;  // what the Java part got, in order
  eng::ObserverId observer_ = 0;
};

}  // namespace shell_testing
