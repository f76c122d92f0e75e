// The director: view, game clock, the running scene and scene changes, and the engine's per-frame loop.
//
// One frame (stepFrame) in this order: main-thread hand-overs and timers (scheduler), actions, timelines,
// particles, the scene change in progress, drawing (when a renderer is set and a frame is wanted), pending
// screen captures, then the autorelease pool is drained. Game time advances by exactly the frame interval.
//
// Scene change with fade (replaceScene): the director retains the new scene and at once gives it
// onEnterStage; for fadeSeconds the old scene stays on stage (still stepped, but no touch reaches anyone)
// and the drawing fades the old scene to black in the first half and the new one in from black in the
// second; at the end the old scene gets onExitStage and is released, and the new one gets onEntered.
// A change requested during a fade starts when the fade in progress has finished. From the moment it is
// handed over, the new scene is the running scene; the old one is reachable only through the fade.
// A fade started during a frame is first stepped in the next one, like an action.
//
// Observable: Ev::Scene when a scene is handed over (run or replace), Ev::Entered just before its
// onEntered, Ev::Capture just before a capture's call-back, Ev::Exit (code 0) from end().
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/geometry.h"

namespace eng {

class Scene;
class Scheduler;
class EventDispatcher;
class Renderer;

struct FadeState;

enum class ResolutionPolicy { ExactFit };

class Director {
 public:
  static Director& instance();

  // ---- view
  bool hasView() const { return hasView_; }
  void createView(const std::string& name);  // the host sets the frame size (default 960 x 640 pixels)
  const std::string& viewName() const { return viewName_; }
  void setFrameSize(Size pixels);
  Size frameSize() const { return frame_.load().size; }
  void setDesignResolution(Size design, ResolutionPolicy policy);
  Size winSize() const { return design_.load().size; }  // 960 x 640 design units
  float scaleX() const;                                 // pixels per design unit
  float scaleY() const;
  Vec2 convertToGL(Vec2 viewPixels) const;  // screen pixels (top-left) -> design units (bottom-left)
  Vec2 convertToUI(Vec2 design) const;
  void setDisplayStats(bool on) { stats_ = on; }
  bool displayStats() const { return stats_; }

  // ---- clock
  void setAnimationInterval(float seconds) { interval_ = seconds; }
  float animationInterval() const { return interval_; }
  long frames() const { return frames_.load(); }  // frames stepped since start (also while stopped)
  double time() const { return time_.load(); }    // game seconds since start
  void stopAnimation() {
    animating_ = false;
  }  // background: stepFrame runs nothing of the game
     // (also once ended)
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  void stepFrame();

  // ---- scenes
  void runWithScene(Scene* scene);  // no transition
  void replaceScene(Scene* scene, float fadeSeconds = 0.5f);
  Scene* runningScene() const { return running_; }
  bool isTransitioning() const;
  void end();  // ends the director; the host then exits with status 0
  bool hasEnded() const { return ended_; }

  // ---- services
  Scheduler& scheduler();
  EventDispatcher& dispatcher();
  void setRenderer(Renderer* r) { renderer_ = r; }
  Renderer* renderer() const { return renderer_; }
  // Draw the next frame even when nothing asks for one (headless hosts draw only on demand).
  void requestFrame() { frameWanted_ = true; }
  // A window host draws every frame; headless hosts leave this off.
  void setDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
  bool drawsEveryFrame() const { return drawEveryFrame_; }
  // Captures the next drawn frame to a PNG at writable path + filename, then calls back on the main thread
  // at the start of the following frame with (success, full path). Without a renderer it fails (false).
  // The running scene is kept alive until the call-back has run, so a call-back into its layer is safe.
  void captureScreen(std::function<void(bool, const std::string&)> done, const std::string& filename);

  // Drops the scenes (with onExitStage) and every pending thing (queued changes, captures, timers,
  // hand-overs, listeners), forgets the renderer and restores every setting to its default; the next test
  // starts clean.
  void reset();

 private:
  Director();
  ~Director();
  void beginChange(Scene* scene, float fadeSeconds);
  void finishChange();
  void stepFade(double dt);
  void drawAndCapture();
  void enterAtOnce(Scene* scene);
  friend FadeState currentFade();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool hasView_ = false, stats_ = true, animating_ = true, ended_ = false, frameWanted_ = false;
  bool drawEveryFrame_ = false;
  std::string viewName_;
  // Read from any thread (the native entry runs on the Java part's thread and sizes the banner by the view;
  // its log lines are stamped with the frame and time); written on the main thread only.
  struct alignas(8) AtomicSize {  // aligned for a lock-free atomic without libatomic
    Size size;
  };
  std::atomic<AtomicSize> frame_{{Size(960, 640)}}, design_{{Size(960, 640)}};
  float interval_ = 1.0f / 60;
  std::atomic<long> frames_{0};
  std::atomic<double> time_{0};
  Scene* running_ = nullptr;
  Renderer* renderer_ = nullptr;
};

inline Director& director() { return Director::instance(); }

}  // namespace eng
