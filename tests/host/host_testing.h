// The runner's test scene (tests/host/data/host_scene.csb) and a fixture that runs scenarios in-process.
//
// What the scene does, so that every command has something to observe:
//   tap "button"      -> bool "buttonTapped" true, effect "sounds/host tap.wav", log "button tapped"
//   tap "reward"      -> sends "callUnityAd10"
//   tap "photo"       -> captures the screen to "GalleryImageName.png", then sends "savePhoto"
//   drag from "box"   -> the box follows the finger
//   moves over "pad"  -> int "rubs" counts them
//   every touch began -> int "downs" counts them; cancelled -> bool "cancelled" true
//   back key released -> url "market://details?id=com.example.hosttest", music "sounds/host music.mp3"
//   entering          -> timeline animation "spin" (once) on the scene file's root
#pragma once

#include <gtest/gtest.h>
#include <jansson.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/Messages.h"
#include "bridge/NDKHelper.h"
#include "engine/audio/audio.h"
#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/formats/scenefile.h"
#include "engine/formats/timeline.h"
#include "engine/services/store.h"
#include "engine/services/url.h"
#include "host/desktop/runner.h"
#include "host/desktop/scenes.h"
#include "tests/support/read_file.h"
#include "tests/support/scratch_dir.h"

class HostTestScene : public eng::Layer {
 public:
  static constexpr const char* kSceneName = "HostTestScene";
  static eng::Scene* createScene() { return wrap<HostTestScene>(); }
  // A scene of layer class T, named as T declares.
  template <class T>
  static eng::Scene* wrap() {
    eng::Scene* scene = eng::Scene::create();
    if (eng::Layer* layer = eng::createNode<T>()) {
      layer->setSceneName(T::kSceneName);
      scene->addChild(layer);
    }
    return scene;
  }

  bool init() override {
    if (!eng::Layer::init()) return false;
    root_ = eng::loadSceneFile(file());
    addChild(root_);
    timeline_ = eng::Timeline::load(file());
    timeline_->runOn(root_);
    return true;
  }
  void onEnterStage() override {
    eng::Layer::onEnterStage();
    eng::TouchListener touch;
    touch.onBegan = [this](eng::Touch& t) { return began(t.location()); };
    touch.onMoved = [this](eng::Touch& t) { moved(t.location()); };
    touch.onEnded = [this](eng::Touch& t) { ended(t.location()); };
    touch.onCancelled = [](eng::Touch&) { eng::store().setBool("cancelled", true); };
    eng::director().dispatcher().addTouchListener(touch, this);
    eng::KeyListener key;
    key.onReleased = [](eng::KeyCode) {
      eng::openURL("market://details?id=com.example.hosttest");
      eng::audio().playBackgroundMusic("sounds/host music.mp3", true);
    };
    eng::director().dispatcher().addKeyListener(key, this);
  }
  void onEntered() override {
    eng::Layer::onEntered();
    timeline_->play("spin", false);
  }

 protected:
  virtual std::string file() const { return MARKETDAY_TEST_DATA "/host/data/host_scene.csb"; }

 private:
  bool hits(const char* name, eng::Vec2 p) {
    eng::Node* node = root_->getChildByName(name);
    return node && node->worldBoundingBox().contains(p);
  }
  bool began(eng::Vec2 p) {
    eng::store().setInt("downs", eng::store().getInt("downs", 0) + 1);
    dragging_ = hits("box", p);
    pressed_ = hits("button", p) ? "button" : hits("reward", p) ? "reward" : hits("photo", p) ? "photo" : "";
    return true;
  }
  void moved(eng::Vec2 p) {
    if (dragging_) root_->getChildByName("box")->setPosition(p);
    if (hits("pad", p)) eng::store().setInt("rubs", eng::store().getInt("rubs", 0) + 1);
  }
  void ended(eng::Vec2 p) {
    dragging_ = false;
    if (pressed_.empty() || !hits(pressed_.c_str(), p)) return;
    if (pressed_ == "button") {
      eng::store().setBool("buttonTapped", true);
      eng::audio().playEffect("sounds/host tap.wav");
      eng::log("button tapped");
    } else if (pressed_ == "reward") {
      SendMessageWithParams(msg::callUnityAd10, nullptr);
    } else {
      eng::director().captureScreen(
          [](bool ok, const std::string&) {
            if (ok) SendMessageWithParams(msg::savePhoto, nullptr);
          },
          "GalleryImageName.png");
    }
  }

  eng::Node* root_ = nullptr;
  std::unique_ptr<eng::Timeline> timeline_;
  bool dragging_ = false;
  std::string pressed_;
};

// The same scene from a damaged scene file.
class HostDamagedScene : public HostTestScene {
 public:
  static constexpr const char* kSceneName = "HostDamagedScene";
  static eng::Scene* createScene() { return wrap<HostDamagedScene>(); }

 protected:
  std::string file() const override { return MARKETDAY_TEST_DATA "/host/data/host_damaged.csb"; }
};

namespace host_testing {

using test_support::readFile;

// The trace as parsed lines; a line that is not a JSON object fails the test.
inline std::vector<json_t*> parseTrace(const std::string& trace) {
  std::vector<json_t*> lines;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    json_t* value = json_loads(line.c_str(), 0, nullptr);
    EXPECT_TRUE(json_is_object(value)) << line;
    if (value) lines.push_back(value);
  }
  return lines;
}

inline void freeTrace(std::vector<json_t*>& lines) {
  for (json_t* line : lines) json_decref(line);
  lines.clear();
}

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::setLogEcho(false);
    host::addSceneFactory(HostTestScene::kSceneName, &HostTestScene::createScene);
    host::addSceneFactory(HostDamagedScene::kSceneName, &HostDamagedScene::createScene);
    ASSERT_TRUE(scratch_.ok());
    dir_ = scratch_.path();
    options_.dataDir = dir_ + "/data";
    options_.shotsDir = dir_ + "/shots";
    options_.script = "test.play";
  }
  // Runs `script` after starting the test scene; the trace and the runner's error text are kept.
  int run(const std::string& script, bool startTestScene = true) {
    trace_.clear();
    errors_.clear();
    std::string text = (startTestScene ? "start HostTestScene\n" : "") + script;
    return runScenarioText(text, options_, &trace_, &errors_);
  }
  // The trace lines of one event kind.
  std::vector<std::string> traced(const std::string& ev) const {
    std::vector<std::string> out;
    std::istringstream in(trace_);
    for (std::string line; std::getline(in, line);)
      if (line.find("\"ev\":\"" + ev + "\"") != std::string::npos) out.push_back(line);
    return out;
  }

  test_support::ScratchDir scratch_{"host-tests"};
  std::string dir_;
  RunOptions options_;
  std::string trace_, errors_;
};

}  // namespace host_testing
