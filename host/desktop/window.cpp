// The windowed game: SDL window and renderer, the real-time frame loop, sound, the Java stand-in.
#include "host/desktop/window.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <ctime>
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
#include "host/desktop/window_input.h"

namespace host {
namespace {

constexpr const char* kTitle = "Market Day";
constexpr int kNoWindow = 3;         // exit status: no display or no renderer
constexpr double kMaxLagFrames = 5;  // further behind than this, the loop stops catching up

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
  void deliver();
  void deliverTouch(const GameInput& in);
  bool blocked(eng::TouchPhase phase, int id);
  void frame();
  void close();
  void saveShot();
  void drawOverlay();

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  bool sdlVideo_ = false;
  std::unique_ptr<eng::Renderer> renderer_;
  std::unique_ptr<Overlay> overlay_;
  std::unique_ptr<JavaStandIn> standIn_;
  Recorder recorder_;
  bool launched_ = false;
  WindowInput input_;
  bool backBlocked_ = false;  // the back key went down while a card covered the screen
  std::set<int> blockedTouches_;
  float launchHeight_ = 0;  // output pixels when the game started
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
  launchHeight_ = static_cast<float>(h);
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
    eng::httpAbandon();  // quitting never waits for a slow server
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
  if (sdlVideo_) SDL_Quit();  // all of SDL, with the subsystems it started on its own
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
  drawOverlay();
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
  drawOverlay();
  if (renderer_->savePNG(options_.windowShot))
    std::fprintf(stderr, "marketday: window shot %s\n", options_.windowShot.c_str());
}

// The stand-in gives the banner in pixels of the screen the game started on, and the game made room for it
// then; when the window is resized the game is stretched, and so is the strip, so that it keeps covering
// only the room the game left.
void Window::drawOverlay() {
  JavaStandIn::View view = standIn_->view();
  int w = 1, h = 1;
  SDL_GetRendererOutputSize(sdl_, &w, &h);
  if (launchHeight_ > 0)
    view.bannerPixels = static_cast<int>(std::lround(view.bannerPixels * h / launchHeight_));
  overlay_->draw(sdl_, view);
}

// ---- input

void Window::poll() {
  for (SDL_Event e; SDL_PollEvent(&e);) {
    if (e.type == SDL_QUIT) return close();
    int pw = 1, ph = 1, ww = 1, wh = 1;
    SDL_GetRendererOutputSize(sdl_, &pw, &ph);
    SDL_GetWindowSize(window_, &ww, &wh);
    const eng::Size output{static_cast<float>(pw), static_cast<float>(ph)};
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
      eng::director().setFrameSize(output);
    input_.onEvent(e, output, {static_cast<float>(ww), static_cast<float>(wh)});
  }
}

void Window::deliver() {
  using Kind = GameInput::Kind;
  for (const GameInput& in : input_.nextFrame()) {
    const long frame = eng::director().frames();
    switch (in.kind) {
      case Kind::Touch:
        deliverTouch(in);
        break;
      case Kind::BackPressed:
        recorder_.keyBack(frame);
        backBlocked_ = standIn_->blocksInput();
        if (!backBlocked_) eng::director().dispatcher().dispatchKey(eng::KeyCode::Back, true);
        break;
      case Kind::BackReleased:
        if (!backBlocked_) eng::director().dispatcher().dispatchKey(eng::KeyCode::Back, false);
        break;
      case Kind::Background:
        recorder_.command("background", frame);
        appDelegate()->applicationDidEnterBackground();
        break;
      case Kind::Foreground:
        recorder_.command("foreground", frame);
        appDelegate()->applicationWillEnterForeground();
        break;
    }
  }
}

void Window::deliverTouch(const GameInput& in) {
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
