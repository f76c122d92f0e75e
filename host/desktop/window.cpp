// The windowed game. Input reaches the game on the frame model of the recorder (host/desktop/recorder.h): at
// most one touch a frame, the back key pressed in one frame and released in the next. That is what lets a
// recorded session replay headless to the same trace; at 30 frames a second nobody feels it.
#include "host/desktop/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <set>

#include "app/AppDelegate.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/files.h"
#include "engine/http.h"
#include "engine/random.h"
#include "engine/ref.h"
#include "engine/render.h"
#include "engine/store.h"
#include "engine/url.h"
#include "host/desktop/icon.h"
#include "host/desktop/java_standin.h"
#include "host/desktop/overlay.h"
#include "host/desktop/recorder.h"
#include "host/desktop/sdl_audio.h"

namespace host {
namespace {

constexpr const char* kTitle = "Market Day";
constexpr int kNoWindow = 3;         // exit status: no display or no renderer
constexpr double kMaxLagFrames = 5;  // further behind than this, the loop stops catching up
constexpr int kMouseTouch = 0;       // the touch id of the mouse

// One piece of input waiting for its frame.
struct Input {
  enum class Kind { Touch, Back, Background, Foreground };
  Kind kind;
  eng::TouchPhase phase = eng::TouchPhase::Began;
  eng::Vec2 pixels{};  // renderer output pixels, origin top-left
  int id = 0;
};

class Window {
 public:
  explicit Window(const WindowOptions& options) : options_(options) {}
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window() { shutDown(); }

  int open();
  int run();

 private:
  bool openWindow();
  void openSound();
  bool openSession();
  void launchGame();
  void shutDown();

  void poll();
  void onWindowEvent(const SDL_WindowEvent& e);
  void onMouse(const SDL_Event& e);
  void onFinger(const SDL_TouchFingerEvent& e);
  void onKey(const SDL_KeyboardEvent& e);
  void queueTouch(eng::TouchPhase phase, eng::Vec2 pixels, int id);
  eng::Vec2 windowToPixels(int x, int y) const;
  int fingerTouchId(SDL_FingerID finger, bool begin);

  void deliver();
  void deliverTouch(const Input& in);
  bool blocked(eng::TouchPhase phase, int id);
  void frame();
  void close();
  void saveShot();

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  bool sdlVideo_ = false;
  std::unique_ptr<eng::Renderer> renderer_;
  std::unique_ptr<Overlay> overlay_;
  std::unique_ptr<JavaStandIn> standIn_;
  Recorder recorder_;
  bool launched_ = false;
  std::deque<Input> queue_;
  bool releaseBack_ = false;  // the back key was pressed last frame and is released this frame
  bool backBlocked_ = false;  // the press came while a card covered the screen
  bool mouseDown_ = false;
  bool background_ = false;  // minimised (as queued, not yet necessarily delivered)
  std::map<SDL_FingerID, int> fingers_;
  std::set<int> blockedTouches_;
  long framesShown_ = 0;
};

// ---- opening

// With no display SDL falls back to drivers that draw into memory; a window there is never seen, unless
// SDL_VIDEODRIVER asks for one of them on purpose.
bool showsAnything() {
  static constexpr const char* kUnseen[] = {"offscreen", "dummy"};
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  for (const char* unseen : kUnseen)
    if (driver && SDL_strcmp(driver, unseen) == 0) return asked && SDL_strcasecmp(asked, unseen) == 0;
  return true;
}

int Window::open() {
  if (!openWindow()) return kNoWindow;
  openSound();
  if (!openSession()) return 2;
  launchGame();
  return 0;
}

bool Window::openWindow() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "marketday: cannot open a window (no display?): %s\n", SDL_GetError());
    return false;
  }
  sdlVideo_ = true;
  if (!showsAnything()) {
    std::fprintf(stderr, "marketday: cannot open a window: no display (SDL found only its %s video driver)\n",
                 SDL_GetCurrentVideoDriver());
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                             options_.height, SDL_WINDOW_RESIZABLE);
  if (!window_) {
    std::fprintf(stderr, "marketday: cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  if (SDL_Surface* icon = makeIcon()) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl_) {
    std::fprintf(stderr, "marketday: cannot draw in the window: %s\n", SDL_GetError());
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdl_, &info);
  std::fprintf(stderr, "marketday: window %dx%d on %s, renderer %s\n", options_.width, options_.height,
               SDL_GetCurrentVideoDriver(), info.name ? info.name : "?");
  renderer_.reset(eng::Renderer::wrap(sdl_));
  overlay_ = std::make_unique<Overlay>();
  return true;
}

void Window::openSound() {
  if (options_.mute) {
    eng::audio().setBackend(std::make_unique<SilentAudioBackend>());
    return;
  }
  std::string error;
  std::unique_ptr<SdlAudioBackend> sound = SdlAudioBackend::open(&error);
  if (!sound) std::fprintf(stderr, "marketday: no sound (%s); playing silently\n", error.c_str());
  eng::audio().setBackend(sound ? std::unique_ptr<eng::AudioBackend>(std::move(sound))
                                : std::make_unique<SilentAudioBackend>());
  eng::audio().backend()->setMusicVolume(eng::audio().backgroundMusicVolume());
}

bool Window::openSession() {
  eng::director().reset();
  eng::files().setAssetsRoot(MARKETDAY_ASSETS);
  std::string dataDir = options_.dataDir.empty() ? eng::files().writablePath() : options_.dataDir;
  if (!eng::makeDirectories(dataDir)) {
    std::fprintf(stderr, "marketday: cannot make the data folder %s\n", dataDir.c_str());
    return false;
  }
  eng::files().setWritablePath(dataDir);
  eng::store().open(dataDir);
  uint32_t seed = options_.seed ? options_.seed : static_cast<uint32_t>(std::time(nullptr));
  eng::seedRandom(seed);
  if (options_.openLinks) {
    eng::setUrlBackend([](const std::string& url) { return eng::openWithSystem(url); });
  } else {
    eng::setUrlBackend([](const std::string& url) {
      std::fprintf(stderr, "marketday: link %s (not opened; --open-links opens it)\n", url.c_str());
      return true;
    });
  }
  std::string error, replay = "--java " + options_.java + " --seed " + std::to_string(seed);
  if (!options_.record.empty() && !recorder_.open(options_.record, replay, 0, &error)) {
    std::fprintf(stderr, "marketday: %s\n", error.c_str());
    return false;
  }
  auto mode = options_.java == "silent" ? JavaStandIn::Mode::Silent : JavaStandIn::Mode::Sim;
  standIn_ = std::make_unique<JavaStandIn>(mode, dataDir + "/gallery");
  standIn_->install();
  return true;
}

void Window::launchGame() {
  int w = options_.width, h = options_.height;
  SDL_GetRendererOutputSize(sdl_, &w, &h);
  eng::director().setFrameSize({static_cast<float>(w), static_cast<float>(h)});
  eng::director().setRenderer(renderer_.get());
  eng::director().setDrawEveryFrame(true);
  launched_ = true;
  android_app_init();
  appDelegate()->initGLContextAttrs();
  appDelegate()->applicationDidFinishLaunching();
}

void Window::shutDown() {
  if (launched_) {
    recorder_.finish(eng::director().frames());
    eng::httpWaitIdle();
    eng::director().reset();
    eng::drainAutoreleasePool();
    eng::store().close();
    eng::setUrlBackend({});
    launched_ = false;
  }
  standIn_.reset();
  recorder_.close();
  eng::audio().setBackend(nullptr);  // closes the audio device
  overlay_.reset();
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
  sdl_ = nullptr;
  window_ = nullptr;
  if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  sdlVideo_ = false;
}

// ---- the loop

int Window::run() {
  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  double due = static_cast<double>(SDL_GetPerformanceCounter());
  while (!eng::director().hasEnded()) {
    poll();
    if (eng::director().hasEnded()) break;
    deliver();
    frame();
    if (options_.quitAfterFrames > 0 && framesShown_ >= options_.quitAfterFrames) close();
    // Real time paces the loop; game time still steps by exactly one interval a frame.
    const double period = eng::director().animationInterval() * ticksPerSecond;
    due += period;
    const double now = static_cast<double>(SDL_GetPerformanceCounter());
    if (now < due)
      SDL_Delay(static_cast<Uint32>((due - now) * 1000 / ticksPerSecond));
    else if (now - due > kMaxLagFrames * period)
      due = now;  // after a stall (a dragged window, a debugger) carry on from now instead of racing
  }
  return 0;
}

void Window::frame() {
  eng::director().stepFrame();
  standIn_->tick();
  if (!eng::director().isAnimating()) renderer_->drawFrame();  // in the background the game draws nothing
  overlay_->draw(sdl_, standIn_->view());
  renderer_->present();
  ++framesShown_;
}

// Closing the window leaves the game as the exit dialog's yes does.
void Window::close() {
  saveShot();
  recorder_.command("close", eng::director().frames());
  eng::director().end();
}

void Window::saveShot() {
  if (options_.windowShot.empty()) return;
  renderer_->drawFrame();
  overlay_->draw(sdl_, standIn_->view());
  if (renderer_->savePNG(options_.windowShot))
    std::fprintf(stderr, "marketday: window shot %s\n", options_.windowShot.c_str());
}

// ---- input from SDL

void Window::poll() {
  for (SDL_Event e; SDL_PollEvent(&e);) {
    switch (e.type) {
      case SDL_QUIT:
        close();
        return;
      case SDL_WINDOWEVENT:
        onWindowEvent(e.window);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION:
        onMouse(e);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        onFinger(e.tfinger);
        break;
      case SDL_KEYDOWN:
        onKey(e.key);
        break;
      default:
        break;
    }
  }
}

void Window::onWindowEvent(const SDL_WindowEvent& e) {
  if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    eng::director().setFrameSize({static_cast<float>(w), static_cast<float>(h)});
  }
  // A minimised window is the app in the background.
  const bool minimised = e.event == SDL_WINDOWEVENT_MINIMIZED, restored = e.event == SDL_WINDOWEVENT_RESTORED;
  if ((minimised && !background_) || (restored && background_)) {
    background_ = minimised;
    queue_.push_back({minimised ? Input::Kind::Background : Input::Kind::Foreground});
  }
}

// Window coordinates to the renderer's pixels (they differ on high-density screens).
eng::Vec2 Window::windowToPixels(int x, int y) const {
  int ww = 1, wh = 1, pw = 1, ph = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(sdl_, &pw, &ph);
  return {static_cast<float>(x) * pw / std::max(ww, 1), static_cast<float>(y) * ph / std::max(wh, 1)};
}

void Window::onMouse(const SDL_Event& e) {
  if (e.button.which == SDL_TOUCH_MOUSEID) return;  // SDL's copy of a finger, which comes on its own
  if (e.type == SDL_MOUSEMOTION) {
    if (mouseDown_) queueTouch(eng::TouchPhase::Moved, windowToPixels(e.motion.x, e.motion.y), kMouseTouch);
    return;
  }
  if (e.button.button != SDL_BUTTON_LEFT) return;
  const bool down = e.type == SDL_MOUSEBUTTONDOWN;
  if (down == mouseDown_) return;
  mouseDown_ = down;
  queueTouch(down ? eng::TouchPhase::Began : eng::TouchPhase::Ended, windowToPixels(e.button.x, e.button.y),
             kMouseTouch);
}

// Fingers get the smallest touch id that no finger (and no held mouse button) uses, as on a phone.
int Window::fingerTouchId(SDL_FingerID finger, bool begin) {
  auto found = fingers_.find(finger);
  if (found != fingers_.end() || !begin) return found == fingers_.end() ? -1 : found->second;
  std::set<int> used;
  for (const auto& [f, id] : fingers_) used.insert(id);
  if (mouseDown_) used.insert(kMouseTouch);
  int id = 0;
  while (used.count(id)) ++id;
  fingers_[finger] = id;
  return id;
}

void Window::onFinger(const SDL_TouchFingerEvent& e) {
  int id = fingerTouchId(e.fingerId, e.type == SDL_FINGERDOWN);
  if (id < 0) return;
  int w = 1, h = 1;
  SDL_GetRendererOutputSize(sdl_, &w, &h);
  static constexpr std::pair<Uint32, eng::TouchPhase> kPhases[] = {{SDL_FINGERDOWN, eng::TouchPhase::Began},
                                                                   {SDL_FINGERMOTION, eng::TouchPhase::Moved},
                                                                   {SDL_FINGERUP, eng::TouchPhase::Ended}};
  for (const auto& [type, phase] : kPhases)
    if (type == e.type) queueTouch(phase, {e.x * w, e.y * h}, id);
  if (e.type == SDL_FINGERUP) fingers_.erase(e.fingerId);
}

// Escape and Backspace stand for the Android back key; holding it down does not repeat it.
void Window::onKey(const SDL_KeyboardEvent& e) {
  static constexpr SDL_Keycode kBackKeys[] = {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK};
  if (e.repeat) return;
  for (SDL_Keycode key : kBackKeys)
    if (e.keysym.sym == key) queue_.push_back({Input::Kind::Back});
}

// A move replaces a move of the same touch still waiting, so a fast mouse never falls behind the game.
void Window::queueTouch(eng::TouchPhase phase, eng::Vec2 pixels, int id) {
  Input in{Input::Kind::Touch, phase, pixels, id};
  if (phase == eng::TouchPhase::Moved && !queue_.empty()) {
    Input& last = queue_.back();
    if (last.kind == Input::Kind::Touch && last.phase == eng::TouchPhase::Moved && last.id == id) {
      last = in;
      return;
    }
  }
  queue_.push_back(in);
}

// ---- input to the game

// What takes no frame goes at once; then at most one touch or back key.
void Window::deliver() {
  if (releaseBack_) {
    releaseBack_ = false;
    if (!backBlocked_) eng::director().dispatcher().dispatchKey(eng::KeyCode::Back, false);
    return;
  }
  while (!queue_.empty()) {
    Input in = queue_.front();
    queue_.pop_front();
    if (in.kind == Input::Kind::Touch) return deliverTouch(in);
    if (in.kind == Input::Kind::Back) {
      recorder_.keyBack(eng::director().frames());
      backBlocked_ = standIn_->blocksInput();
      if (!backBlocked_) eng::director().dispatcher().dispatchKey(eng::KeyCode::Back, true);
      releaseBack_ = true;
      return;
    }
    const bool background = in.kind == Input::Kind::Background;
    recorder_.command(background ? "background" : "foreground", eng::director().frames());
    if (background)
      appDelegate()->applicationDidEnterBackground();
    else
      appDelegate()->applicationWillEnterForeground();
  }
}

void Window::deliverTouch(const Input& in) {
  eng::Vec2 design = eng::director().convertToGL(in.pixels);
  recorder_.touch(in.phase, design, in.id, eng::director().frames());
  if (!blocked(in.phase, in.id)) eng::director().dispatcher().dispatchTouch(in.phase, in.id, in.pixels);
}

// A touch that begins under a card of the Java stand-in never reaches the game, nor do its later phases.
bool Window::blocked(eng::TouchPhase phase, int id) {
  if (phase == eng::TouchPhase::Began) {
    const bool block = standIn_->blocksInput();
    if (block)
      blockedTouches_.insert(id);
    else
      blockedTouches_.erase(id);
    return block;
  }
  const bool block = blockedTouches_.count(id) > 0;
  if (phase == eng::TouchPhase::Ended || phase == eng::TouchPhase::Cancelled) blockedTouches_.erase(id);
  return block;
}

}  // namespace

int runWindow(const WindowOptions& options) {
  Window window(options);
  if (int status = window.open()) return status;
  return window.run();
}

}  // namespace host
