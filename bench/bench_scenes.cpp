// Frame cost (update, and update plus software drawing), build cost and the dearest frame of a change into
// every scene, in this process.
//
// The game is launched once as the headless runner launches it. A scene's busiest moment is found by
// stepping its first seconds and keeping the second of frames that cost the most; the frame benchmarks then
// step through that second a few times (the scene is rebuilt and fast-forwarded, untimed, before each
// pass), timing every frame on its own, so they report the mean cost of a frame in the busiest second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/audio/audio.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/draw/render.h"
#include "engine/draw/texture.h"
#include "engine/services/files.h"
#include "engine/services/store.h"
#include "engine/services/url.h"
#include "host/desktop/java_standin.h"
#include "host/desktop/scenes.h"

namespace {

constexpr int kScanFrames = 300;   // the first 10 s of a scene are searched for its busiest second
constexpr int kWindowFrames = 30;  // one second
constexpr int kStartFrames = 120;  // at most this long for a scene change asked for at launch to settle

constexpr int kPasses = 5;            // times the busiest second is stepped through
constexpr float kFadeSeconds = 0.5f;  // the game's scene changes
constexpr int kChangeFrames = 30;     // the fade and the new scene's first frames

// Scenes whose frames are measured (the activities and the two scenes around them); every scene is built.
const char* const kFramed[] = {
    "GamePlaySceneSelection",  "GamePlaySceneDressUp",
    "GamePlaySceneDressUp2",   "GamePlaySceneDressUp3",
    "GamePlaySceneDressUp4",   "GamePlaySceneShopping",
    "GamePlaySceneCakeMaking", "GamePlayScenePuzzle",
    "GamePlayScenePayment",    "MainMenu",
};
const char* const kBuilt[] = {"Policy", "Splash"};

class Game {
 public:
  static Game& instance() {
    static Game* game = new Game;  // lives to the end: nodes released at exit still reach the engine
    return *game;
  }
  // Runs `name` as the only scene, once its enter transition has finished.
  void start(const std::string& name) {
    eng::director().replaceScene(host::sceneFactory(name)(), 0);
    for (int i = 0; i < kStartFrames && eng::director().isTransitioning(); ++i) eng::director().stepFrame();
  }
  void draw(bool on) {
    eng::director().setRenderer(on ? renderer_.get() : nullptr);
    eng::director().setDrawEveryFrame(on);
  }

 private:
  Game() {
    eng::setLogEcho(false);
    char pattern[] = "/tmp/marketday-bench-XXXXXX";
    const std::string data = mkdtemp(pattern) ? pattern : "/tmp/marketday-bench";
    eng::director().reset();
    eng::files().setAssetsRoot(MARKETDAY_ASSETS);
    eng::makeDirectories(data);
    eng::files().setWritablePath(data);
    eng::store().open(data);
    eng::seedRandom(1);
    eng::audio().setBackend(nullptr);
    eng::setUrlBackend({});
    renderer_.reset(eng::Renderer::createOffscreen(960, 640));
    eng::director().setFrameSize({960, 640});
    standIn_ = std::make_unique<host::JavaStandIn>(host::JavaStandIn::Mode::Silent, data + "/gallery");
    standIn_->install();
    android_app_init();
    appDelegate()->initGLContextAttrs();
    appDelegate()->applicationDidFinishLaunching();
  }
  std::unique_ptr<eng::Renderer> renderer_;
  std::unique_ptr<host::JavaStandIn> standIn_;
};

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// First frame (after the start) of the second that costs most to update and draw once the scene is in.
long busiestSecond(const std::string& name) {
  Game& game = Game::instance();
  game.draw(true);
  game.start(name);
  std::vector<double> cost;
  cost.reserve(kScanFrames);
  for (int i = 0; i < kScanFrames; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    eng::director().stepFrame();
    cost.push_back(seconds(std::chrono::steady_clock::now() - t0));
  }
  double sum = 0, best = -1;
  long bestStart = 0;
  // The scene's first second decodes its pictures: that is the change's cost (changeCost), not the steady
  // draw, so the search starts after it.
  for (int i = kWindowFrames; i < kScanFrames; ++i) {
    sum += cost[i];
    if (i >= 2 * kWindowFrames) sum -= cost[i - kWindowFrames];
    if (i + 1 >= 2 * kWindowFrames && sum > best) {
      best = sum;
      bestStart = i + 1 - kWindowFrames;
    }
  }
  return bestStart;
}

void frameCost(benchmark::State& state, const std::string& name, bool draw) {
  Game& game = Game::instance();
  const long from = busiestSecond(name);
  auto rewind = [&] {  // drawing changes nothing of the game: fast-forward without it
    game.draw(false);
    game.start(name);
    for (long i = 0; i < from; ++i) eng::director().stepFrame();
    game.draw(draw);
  };
  int stepped = kWindowFrames;
  for (auto _ : state) {
    if (stepped == kWindowFrames) {
      rewind();
      stepped = 0;
    }
    auto t0 = std::chrono::steady_clock::now();
    eng::director().stepFrame();
    state.SetIterationTime(seconds(std::chrono::steady_clock::now() - t0));
    ++stepped;
  }
  state.counters["busiest_from_s"] = static_cast<double>(from) / kWindowFrames;
}

// Building: the scene file loaded (the texture cache is emptied by every scene) and its nodes looked up.
void buildCost(benchmark::State& state, const std::string& name) {
  Game::instance().draw(false);
  host::SceneFactory create = host::sceneFactory(name);
  for (auto _ : state) {
    eng::Scene* scene = create();
    benchmark::DoNotOptimize(scene);
    state.PauseTiming();
    eng::drainAutoreleasePool();
    state.ResumeTiming();
  }
}

// A change into the scene as the game makes it, drawing every frame as a window does: built within a
// frame, then a half-second fade, with none of its images decoded before (the texture cache emptied). The
// time is that of the change's dearest frame, the one a player would see stutter.
void changeCost(benchmark::State& state, const std::string& name) {
  Game& game = Game::instance();
  for (auto _ : state) {
    game.draw(false);
    game.start("Policy");
    eng::TextureCache::instance().removeAllTextures();
    game.draw(true);
    eng::director().stepFrame();  // the scene to come from, drawn
    double dearest = 0;
    auto t0 = std::chrono::steady_clock::now();
    eng::director().replaceScene(host::sceneFactory(name)(), kFadeSeconds);
    for (int i = 0; i < kChangeFrames; ++i) {
      eng::director().stepFrame();
      const auto t1 = std::chrono::steady_clock::now();
      dearest = std::max(dearest, seconds(t1 - t0));
      t0 = t1;
    }
    state.SetIterationTime(dearest);
  }
}

[[maybe_unused]] const bool kRegistered = [] {
  for (const char* name : kFramed) {
    benchmark::RegisterBenchmark((std::string("build/") + name).c_str(), buildCost, std::string(name))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("update/") + name).c_str(), frameCost, std::string(name), false)
        ->Iterations(kPasses * kWindowFrames)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("draw/") + name).c_str(), frameCost, std::string(name), true)
        ->Iterations(kPasses * kWindowFrames)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("change/") + name).c_str(), changeCost, std::string(name))
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  for (const char* name : kBuilt)
    benchmark::RegisterBenchmark((std::string("build/") + name).c_str(), buildCost, std::string(name))
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
