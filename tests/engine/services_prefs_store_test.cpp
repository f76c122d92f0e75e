// The store on the phone: the shared preferences of the Java part, here an in-process stand-in of it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/log.h"
#include "engine/services/java.h"
#include "engine/services/prefs/prefs_store.h"
#include "engine/services/store.h"
#include "services_testing.h"

using services_testing::Recorder;
using ::testing::ElementsAre;

namespace {

// Runs the store over a back end that keeps nothing itself and asks Java functions for each read,
// write and clear. The fixture registers those functions in the process and lets them work on a
// plain map, so a test can look at what reached Java or change it behind the store's back. Each
// value travels as a type and a text. The store, the registered functions and the log echo are
// shared by the process, and TearDown puts them back.
const char* const kClass = "co/pebblewick/marketday/AndroidNDKHelper";
using Prefs = eng::PreferencesStore;

// The Java part's shared preferences: typed values, which the Java part may change at any time.
class PrefsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::setLogEcho(false);
    // An empty result means that the key is absent, which leaves the store to use the caller's
    // default.
    eng::registerJavaStaticFunction(kClass, Prefs::kRead, Prefs::kReadSignature, [this](const auto& args) {
      auto it = java.find(args.at(0));
      return it == java.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
    // The arguments are key, type and text; setInt("adData", 150) leaves "int:150" under "adData".
    eng::registerJavaStaticFunction(kClass, Prefs::kWrite, Prefs::kWriteSignature, [this](const auto& args) {
      java[args.at(0)] = args.at(1) + ":" + args.at(2);
      return std::optional<std::string>();
    });
    eng::registerJavaStaticFunction(kClass, Prefs::kClear, Prefs::kClearSignature, [this](const auto&) {
      java.clear();
      return std::optional<std::string>();
    });
    eng::store().setBackend(std::make_unique<Prefs>(kClass));
  }
  void TearDown() override {
    eng::store().setBackend(nullptr);
    // The functions capture the fixture, so they must not outlive it.
    eng::clearJavaStaticMethods();
    eng::setLogEcho(true);
  }
  std::map<std::string, std::string> java;  // key -> "TYPE:TEXT", as the Java side answers
};

TEST_F(PrefsStoreTest, WritesReachJavaTypedAndAreObserved) {
  Recorder recorder;
  eng::store().setBool("video10Viewed", true);
  eng::store().setInt("adData", 150);
  // The text has a colon of its own, so reading it back shows that only the first colon ends the
  // type.
  eng::store().setString("rulesMetaResponce", "NULL: none");
  // The map sorts by key, so the order here is not the order of writing.
  EXPECT_THAT(java,
              ElementsAre(std::pair<const std::string, std::string>("adData", "int:150"),
                          std::pair<const std::string, std::string>("rulesMetaResponce", "string:NULL: none"),
                          std::pair<const std::string, std::string>("video10Viewed", "bool:true")));
  EXPECT_TRUE(eng::store().getBool("video10Viewed", false));
  EXPECT_EQ(eng::store().getInt("adData", 0), 150);
  EXPECT_EQ(eng::store().getString("rulesMetaResponce", ""), "NULL: none");
  EXPECT_EQ(eng::store().typeOf("adData"), "int");
  // Three writes give three events; the reads above add none.
  EXPECT_EQ(recorder.of(eng::Ev::Store).size(), 3u);
}

TEST_F(PrefsStoreTest, WhatTheJavaPartWritesIsReadAtTheNextRead) {
  eng::store().setBool("soundState", false);
  // Changed without the store knowing: a value remembered from setBool would still read as false.
  java["soundState"] = "bool:true";
  EXPECT_TRUE(eng::store().getBool("soundState", false));
  java.erase("soundState");
  EXPECT_FALSE(eng::store().has("soundState"));
  java["odd"] = "float:1.5";  // not a type the store writes: absent
  EXPECT_EQ(eng::store().getInt("odd", -1), -1);
  eng::store().clearForTests();
  EXPECT_TRUE(java.empty());
}

// Reading with another type than the key was written with works as it does over SQLite.
TEST_F(PrefsStoreTest, ReadsAcrossTypesAsTheFileStoreDoes) {
  // The integer default is -1, so "string:x" giving -1 shows that text which is no number counts
  // as absent, while "string:true" reads as 1. A number other than 0, such as 7, reads as true.
  const struct {
    const char* stored;
    bool asBool;
    int asInt;
  } cases[] = {{"bool:true", true, 1},   {"int:0", false, 0},     {"int:7", true, 7},
               {"string:true", true, 1}, {"string:12", true, 12}, {"string:x", false, -1}};
  for (const auto& c : cases) {
    java["k"] = c.stored;
    EXPECT_EQ(eng::store().getBool("k", false), c.asBool) << c.stored;
    EXPECT_EQ(eng::store().getInt("k", -1), c.asInt) << c.stored;
  }
}

TEST_F(PrefsStoreTest, WithoutTheJavaMethodsReadsGiveDefaultsAndAWriteSaysItWasNotKept) {
  // Takes away the functions that SetUp registered while the back end stays in place, so each call
  // now fails to find its method.
  eng::clearJavaStaticMethods();
  Recorder recorder;
  EXPECT_TRUE(eng::store().getBool("touchState", true));
  eng::store().setInt("adData", 3);
  // The read logs one line and still returns its default. The write logs two: the method that was
  // not found, then the key whose value is lost.
  EXPECT_THAT(recorder.texts(eng::Ev::Log),
              ElementsAre(std::string("Failed to find static method id of ") + kClass + ".storeRead",
                          std::string("Failed to find static method id of ") + kClass + ".storeWrite",
                          "store: the Java part did not take adData; it is not kept"));
}

}  // namespace
