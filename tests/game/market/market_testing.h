// Fixture of the market tests: the shared game fixture with the market scene run at once, waits by game
// time from the call or from the scene's start, and the stages played by touch.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/draw/sprite.h"
#include "scenes/market/GamePlaySceneShopping.h"
#include "tests/game/game_testing.h"

namespace market_testing {

using game_testing::Seen;

class MarketTest : public game_testing::GameTest {
 protected:
  // Runs the market at once (its opening starts in this frame). With a banner height the layer is squeezed
  // below the banner first, as after "returnFromBanner".
  GamePlaySceneShopping* start(int bannerPixels = 0) {
    if (bannerPixels > 0) {
      eng::store().setBool("scaleY", true);
      eng::store().setInt("adData", bannerPixels);
    }
    eng::Scene* scene = GamePlaySceneShopping::createScene();
    eng::director().runWithScene(scene);
    start_ = eng::director().time();
    return static_cast<GamePlaySceneShopping*>(scene->children().at(0));
  }
  double sinceStart() const { return eng::director().time() - start_; }

  // Steps frames until `seconds` of game time have passed since the call.
  void wait(double seconds) {
    double until = eng::director().time() + seconds - 1e-6;
    while (eng::director().time() < until) eng::director().stepFrame();
  }
  // Steps until `seconds` have passed since the scene started.
  void waitUntil(double seconds) { wait(seconds - sinceStart()); }

  std::string image(const std::string& name) const {
    auto* s = dynamic_cast<eng::Sprite*>(node(name));
    return s ? s->imageFile() : "";
  }

  // As the scenario command of that name.
  void dragnode(const std::string& name, const std::string& target, int steps = 10) {
    drag(name, target, steps);
  }

  // ---- what happened
  std::string describe(const eng::Event& e) const override {
    switch (e.kind) {
      case eng::Ev::Scene:
      case eng::Ev::Send:
      case eng::Ev::Store:
      case eng::Ev::Effect:
      case eng::Ev::StopEffects:
      case eng::Ev::Anim:
        return GameTest::describe(e);
      default:
        return "";
    }
  }
  // Seconds from the scene's start to the first such event, or -1.
  double timeOf(const std::string& line) const {
    double t = GameTest::timeOf(line);
    return t < 0 ? -1 : t - start_;
  }
  // Log lines that tell of a missing or damaged node, animation, image or scene file (the sounds are
  // placeholders of their own and are not judged here).
  std::vector<std::string> faults() const {
    static const char* const kFaults[] = {
        "not found", "invalid JSON", "unknown kind", "no name",      "not an object", "no \"root\"",
        "malformed", "no known",     "no node",      "no animation", "is not a",      "could not be read"};
    std::vector<std::string> out;
    for (const Seen& s : seen_) {
      if (s.e.kind != eng::Ev::Log || s.e.a.rfind("audio:", 0) == 0) continue;
      for (const char* fault : kFaults) {
        if (s.e.a.find(fault) != std::string::npos) {
          out.push_back(s.e.a);
          break;
        }
      }
    }
    return out;
  }

  // ---- the stages played by touch, each waiting afterwards until the next stage is open
  static std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }
  void playBin(std::vector<int> order = {1, 2, 3, 4}) {
    waitUntil(6.9);
    for (int n : order) dragnode(numbered("fruit", n), "dustBin");
    wait(3.6);
  }
  void playWebs() {
    rubnode("wiper", "spider1", 236);
    wait(1.5);
  }
  void playWater() {
    rubnode("towel", "waterDummyy", 236);
    wait(4.3);
  }
  void playShelves(std::vector<int> order = {1, 2, 3, 4}) {
    for (int n : order) dragnode(numbered("fruitN", n), numbered("dummy", n));
    wait(3.4);
  }
  // Gives the items from the touch areas in this order (1..3), waiting until the next item of a kind is out.
  void serve(const char* areaPrefix, const char* target, std::vector<int> areas) {
    for (int a : areas) {
      dragnode(numbered(areaPrefix, a), target);
      wait(3.7);
    }
  }
  void serveFirst(std::vector<int> areas = {1, 2, 2, 3, 3, 3}) {
    serve("dumyyF", "trali4", areas);
    wait(9.7 - 3.7);
  }
  void serveSecond(std::vector<int> areas = {1, 2, 2, 3, 3, 3}) {
    serve("dumyyFr", "trali6", areas);
    wait(4.1 - 3.7);
  }

  double start_ = 0;
};

}  // namespace market_testing
