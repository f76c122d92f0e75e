/*
 * Drives the game frame by frame and hands the stage from one scene to the next. Each running
 * frame advances the clock, steps the scheduler, actions, timelines, particles and the fade in
 * that order, and then draws if a picture is wanted. A scene change goes through beginChange(), an
 * optional fade counted by stepFade(), and finishChange(), which may start the next queued change.
 * Running, outgoing and queued scenes each hold one retain, passed along with the pointer and
 * released when the scene leaves. Requests made during a change are queued, so changes never
 * overlap.
 */
#include "engine/core/director.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "engine/core/events.h"
#include "engine/core/internal.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/observe.h"
#include "engine/core/ref.h"
#include "engine/core/scheduler.h"
#include "engine/draw/render.h"
#include "engine/services/files.h"

namespace eng {
namespace {
constexpr double kTolerance = 1e-4;  // seconds, as for actions

void emitScene(Ev kind, Scene* scene) {
  Event e{};
  e.kind = kind;
  e.a = sceneClassName(scene);
  emit(e);
}

// A capture waiting for its call-back keeps the scene it was asked for alive.
struct Capture {
  std::function<void(bool, const std::string&)> done;
  std::string path;
  Scene* keep = nullptr;
  Capture(std::function<void(bool, const std::string&)> d, std::string p, Scene* k)
      : done(std::move(d)), path(std::move(p)), keep(k) {
    if (keep) keep->retain();
  }
  // Each object owes one release for its retain, so it is shared by pointer and never copied.
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  ~Capture() {
    if (keep) keep->release();
  }
};
}  // namespace

struct Director::Impl {
  Scheduler scheduler;
  EventDispatcher dispatcher;
  Scene* out = nullptr;  // the scene fading out (retained)
  double fadeSeconds = 0, fadeElapsed = 0;
  bool fading = false;
  bool fadeFresh = false;  // started during this frame: first stepped in the next
  bool changing = false;   // inside a hand-over's call-ins: new requests wait
  bool inFrame = false;
  struct Request {
    Scene* scene;  // retained
    float seconds;
  };
  std::deque<Request> queued;
  std::vector<std::shared_ptr<Capture>> captures;
};

Director& Director::instance() {
  static Director* director = new Director;  // never destroyed: nodes released at exit still reach it
  return *director;
}

Director::Director() : impl_(std::make_unique<Impl>()) {}
Director::~Director() = default;

// ---- view

void Director::createView(const std::string& name) {
  hasView_ = true;
  viewName_ = name;
}

// Sizes of zero or less are refused because the scales below become divisors in convertToGL().
void Director::setFrameSize(Size pixels) {
  if (pixels.width <= 0 || pixels.height <= 0) {
    log("setFrameSize: %g x %g pixels is not a screen; kept %g x %g", static_cast<double>(pixels.width),
        static_cast<double>(pixels.height), static_cast<double>(frameSize().width),
        static_cast<double>(frameSize().height));
    return;
  }
  frame_.store({pixels});
}

// Exact fit: the design area is stretched to the whole frame, independently in x and y.
void Director::setDesignResolution(Size design, ResolutionPolicy) {
  if (design.width <= 0 || design.height <= 0) {
    log("setDesignResolution: %g x %g is not a design area; kept %g x %g", static_cast<double>(design.width),
        static_cast<double>(design.height), static_cast<double>(winSize().width),
        static_cast<double>(winSize().height));
    return;
  }
  design_.store({design});
}

// Pixels per design unit: a 1920 pixel wide frame over a 960 wide design gives 2.
float Director::scaleX() const { return frameSize().width / winSize().width; }
float Director::scaleY() const { return frameSize().height / winSize().height; }

// View coordinates count down from the top, design coordinates up from the bottom. With a 1920 x
// 1280 frame and a 960 x 640 design, (200, 280) becomes (100, 640 - 140) = (100, 500);
// convertToUI() reverses this.
Vec2 Director::convertToGL(Vec2 view) const {
  return {view.x / scaleX(), winSize().height - view.y / scaleY()};
}
Vec2 Director::convertToUI(Vec2 design) const {
  return {design.x * scaleX(), (winSize().height - design.y) * scaleY()};
}

// ---- frame

void Director::stepFrame() {
  ++frames_;
  // Checked once, so a frame in which end() is called still runs to its finish. While paused or
  // ended, frames are still counted and the autorelease pool is still drained, but time stands
  // still.
  if (animating_ && !ended_) {
    impl_->inFrame = true;
    double dt = interval_;
    time_.store(time_.load() + dt);
    startQueuedActions();
    impl_->scheduler.update(dt);
    stepActions(dt);
    stepTimelines(dt);
    stepParticles(dt);
    stepFade(dt);
    drawAndCapture();
    impl_->inFrame = false;
  }
  drainAutoreleasePool();
}

void Director::stepFade(double dt) {
  if (!impl_->fading) return;
  // A fade begun earlier in this frame counts no time here. At 60 frames a second, a 0.1 s fade
  // begun by a scheduled call in frame k finishes in frame k+6.
  if (impl_->fadeFresh) {
    impl_->fadeFresh = false;
    return;
  }
  impl_->fadeElapsed += dt;
  if (impl_->fadeElapsed < impl_->fadeSeconds - kTolerance) return;
  finishChange();
  // A queued change begun just now has missed nothing of this frame: it is stepped from the next one.
  impl_->fadeFresh = false;
}

void Director::drawAndCapture() {
  bool capturing = !impl_->captures.empty();
  // A pending capture forces a drawing, so the saved picture shows this frame even if nothing else
  // asked for one.
  if (renderer_ && (frameWanted_ || capturing || drawEveryFrame_)) {
    renderer_->drawFrame();
    frameWanted_ = false;
  }
  if (!capturing) return;
  // The list is emptied before any result is posted, so a capture requested from a call-back waits
  // for a later drawing.
  auto pending = std::move(impl_->captures);
  impl_->captures.clear();
  for (auto& capture : pending) {
    // Without a renderer the capture fails, but its event and call-back still come, with false.
    bool ok = renderer_ && renderer_->savePNG(capture->path);
    impl_->scheduler.performInMainThread([capture, ok] {
      Event e{};
      e.kind = Ev::Capture;
      e.a = capture->path;
      e.flag = ok;
      emit(e);
      if (capture->done) capture->done(ok, capture->path);
    });
  }
}

void Director::captureScreen(std::function<void(bool, const std::string&)> done,
                             const std::string& filename) {
  impl_->captures.push_back(
      std::make_shared<Capture>(std::move(done), files().writablePath() + filename, running_));
}

// ---- scenes

bool Director::isTransitioning() const { return impl_->fading; }

void Director::enterAtOnce(Scene* scene) {
  emitScene(Ev::Entered, scene);
  scene->onEntered();
}

void Director::runWithScene(Scene* scene) {
  if (!scene) {
    log("runWithScene: no scene given");
    return;
  }
  if (running_) {
    replaceScene(scene, 0);
    return;
  }
  scene->retain();
  running_ = scene;
  // Scene code called below may ask for another scene; the flag makes replaceScene() queue that
  // request until this scene has fully entered.
  impl_->changing = true;
  emitScene(Ev::Scene, scene);
  scene->onEnterStage();
  enterAtOnce(scene);
  impl_->changing = false;
  if (!impl_->queued.empty()) {
    Impl::Request next = impl_->queued.front();
    impl_->queued.pop_front();
    beginChange(next.scene, next.seconds);
  }
}

void Director::replaceScene(Scene* scene, float fadeSeconds) {
  if (!scene) {
    log("replaceScene: no scene given");
    return;
  }
  // The first scene has nothing to fade from, so the fade time is dropped.
  if (!running_) {
    runWithScene(scene);
    return;
  }
  // A scene that is running, fading out or queued is refused, which keeps it from holding two
  // places at once.
  bool known = scene == running_ || scene == impl_->out ||
               std::any_of(impl_->queued.begin(), impl_->queued.end(),
                           [scene](const Impl::Request& r) { return r.scene == scene; });
  if (known) {
    log("replaceScene: scene %s is already on stage or on its way", sceneClassName(scene).c_str());
    return;
  }
  // This retain belongs to the queue entry or to beginChange(), whichever takes the scene next.
  scene->retain();
  if (impl_->fading || impl_->changing) {
    impl_->queued.push_back({scene, fadeSeconds});
    return;
  }
  beginChange(scene, fadeSeconds);
}

// `scene` arrives retained.
void Director::beginChange(Scene* scene, float fadeSeconds) {
  impl_->out = running_;
  running_ = scene;
  impl_->changing = true;
  impl_->fading = fadeSeconds > 0;
  impl_->fadeSeconds = fadeSeconds;
  impl_->fadeElapsed = 0;
  impl_->fadeFresh = impl_->inFrame;
  emitScene(Ev::Scene, scene);
  scene->onEnterStage();
  impl_->changing = false;
  // Without a fade the whole change completes within this call, including the old scene's exit.
  if (!impl_->fading) finishChange();
}

// Ends the fade state before calling scene code, so isTransitioning() is already false in
// onExitStage() and onEntered(). If B is fading in over A and C is queued with no fade, A exits, B
// is entered, then C replaces B, all in this one call.
void Director::finishChange() {
  impl_->changing = true;
  impl_->fading = false;
  Scene* old = impl_->out;
  impl_->out = nullptr;
  if (old) {
    old->onExitStage();
    old->release();
  }
  enterAtOnce(running_);
  impl_->changing = false;
  if (impl_->queued.empty()) return;
  Impl::Request next = impl_->queued.front();
  impl_->queued.pop_front();
  beginChange(next.scene, next.seconds);
}

FadeState currentFade() {
  Director& d = director();
  FadeState state;
  state.in = d.runningScene();
  state.active = d.isTransitioning();
  if (state.active) {
    state.out = d.impl_->out;
    double seconds = d.impl_->fadeSeconds;
    // Fading is only set for a time above 0, so the division is defined. 0.25 s into a 0.5 s fade
    // gives 0.5.
    state.progress = static_cast<float>(std::clamp(d.impl_->fadeElapsed / seconds, 0.0, 1.0));
  }
  return state;
}

void Director::end() {
  if (ended_) return;
  ended_ = true;
  Event e{};
  e.kind = Ev::Exit;
  e.number = 0;
  emit(e);
}

Scheduler& Director::scheduler() { return impl_->scheduler; }
EventDispatcher& Director::dispatcher() { return impl_->dispatcher; }

// Returns the director to its starting state for another run. Pending captures are dropped without
// their call-backs, and queued scenes are released without stage calls, as they never entered.
void Director::reset() {
  impl_->captures.clear();
  for (auto& request : impl_->queued) request.scene->release();
  impl_->queued.clear();
  impl_->fading = false;
  impl_->changing = false;
  for (Scene** scene : {&impl_->out, &running_}) {
    if (!*scene) continue;
    // The pointer is cleared before the exit call, so scene code no longer finds this scene
    // through the director. Listeners and the scheduler are cleared only after both scenes have
    // left.
    Scene* s = *scene;
    *scene = nullptr;
    s->onExitStage();
    s->release();
  }
  impl_->dispatcher.removeAllListeners();
  impl_->scheduler.clear();
  drainAutoreleasePool();
  hasView_ = false;
  stats_ = true;
  animating_ = true;
  ended_ = false;
  frameWanted_ = false;
  drawEveryFrame_ = false;
  viewName_.clear();
  frame_.store({Size(960, 640)});
  design_.store({Size(960, 640)});
  interval_ = 1.0f / 60;
  frames_ = 0;
  time_ = 0;
  renderer_ = nullptr;
}

}  // namespace eng
