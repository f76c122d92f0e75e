// The windowed game: SDL window and renderer, the real-time frame loop, sound, the Java stand-in.
#include "host/desktop/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/audio/audio.h"
#include "engine/audio/limiter.h"
#include "engine/audio/sdl/sdl_audio.h"
#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/core/log.h"
#include "engine/core/observe.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/draw/render.h"
#include "engine/services/files.h"
#include "engine/services/http.h"
#include "engine/services/sdl/sdl_url.h"
#include "engine/services/store.h"
#include "engine/services/url.h"
#include "host/desktop/backends.h"
#include "host/desktop/icon.h"
#include "host/desktop/java_standin.h"
#include "host/desktop/links.h"
#include "host/desktop/note.h"
#include "host/desktop/overlay.h"
#include "host/desktop/recorder.h"
#include "host/desktop/scenes.h"
#include "host/desktop/settings.h"
#include "host/desktop/trace.h"
#include "host/desktop/user_folders.h"
#include "host/desktop/window_input.h"
#include "host/desktop/window_playback.h"
#ifdef __EMSCRIPTEN__
#include "host/web/page.h"
#endif

namespace host {
namespace {

constexpr const char* kTitle = "Market Day";
constexpr const char* kLogFile = "marketday.log";  // in the data folder
constexpr float kDesignWidth = 960, kDesignHeight = 640;
constexpr int kNoWindow = 3;         // exit status: no display or no renderer
constexpr double kMaxLagFrames = 5;  // further behind than this, the loop stops catching up

class Window {
 public:
  explicit Window(const WindowOptions& options)
      : options_(options), settings_(options.settingsFile, &settingsWarning_) {}
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window() { shutDown(); }

  int open();
  int run();
  bool step();
  double nextDue(double due, double now) const;

 private:
  bool openWindow();
  void openSound();
  void openLinks();
  bool openSession();
  bool openOutputs(const std::string& dataDir);
  void observe(const eng::Event& e);
  void launchGame();
  void shutDown();
  void writeFrameTimes();

  void poll();
  void deliver();
  void deliverTouch(const GameInput& in);
  bool blocked(eng::TouchPhase phase, int id);
  void frame();
  void showCanvas();
  void layout();
  void toggleFullscreen();
  void onWindowKey(WindowKey key);
  void applyVolume();
  void rememberSize();
  void showScene();
  void close();
  void saveShot();
  void drawOverlay();

  WindowOptions options_;
  std::string settingsWarning_;
  SettingsKeeper settings_;
  bool letterbox_ = true;
  Note note_;  // the window's own: the volume, store links
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  bool sdlVideo_ = false;
  std::unique_ptr<eng::Renderer> renderer_;
  std::unique_ptr<Overlay> overlay_;
  std::unique_ptr<JavaStandIn> standIn_;
  eng::SdlAudioBackend* sound_ = nullptr;  // owned by eng::audio(); nullptr when muted
  Recorder recorder_;
  bool launched_ = false;
  WindowInput input_;
  bool backBlocked_ = false;  // the back key went down while a card covered the screen
  std::set<int> blockedTouches_;
  float launchHeight_ = 0;  // game pixels when the game started
  long framesShown_ = 0;
  SDL_Texture* canvas_ = nullptr;  // --keep-aspect: the game is drawn here, then copied into area_
  SDL_Rect area_{};                // where the game shows, in output pixels
  std::unique_ptr<Playback> playback_;
  FILE* log_ = nullptr;
  TraceWriter trace_;
  eng::ObserverId observer_ = 0;
  std::mutex sceneMutex_;  // events may come from the bridge's thread
  std::string enteredScene_, shownScene_;
  double startupMs_ = -1;
  std::vector<float> frameMs_, frameCpuMs_;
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
  if (!settingsWarning_.empty()) std::fprintf(stderr, "%s\n", settingsWarning_.c_str());
  letterbox_ = options_.letterbox.value_or(settings_.stored().letterbox);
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
  const Settings& remembered = settings_.stored();
  const bool full = options_.fullscreen || remembered.fullscreen;
  window_ =
      SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, remembered.width,
                       remembered.height, SDL_WINDOW_RESIZABLE | (full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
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
  std::fprintf(stderr, "marketday: window %dx%d%s on %s, renderer %s\n", remembered.width, remembered.height,
               full ? " (fullscreen)" : "", SDL_GetCurrentVideoDriver(), info.name ? info.name : "?");
  renderer_ = useWindowBackends(sdl_, options_.openLinks);
  openLinks();
  overlay_ = std::make_unique<Overlay>();
  layout();
  return true;
}

void Window::openSound() {
  sound_ = useWindowSound(options_.mute);
  applyVolume();
}

bool Window::openSession() {
  eng::director().reset();
  eng::files().setAssetsRoot(options_.assetsDir.empty() ? MARKETDAY_ASSETS : options_.assetsDir);
  std::string dataDir = options_.dataDir.empty() ? defaultDataFolder() : options_.dataDir;
  if (!eng::makeDirectories(dataDir)) {
    std::fprintf(stderr, "marketday: cannot make the data folder %s\n", dataDir.c_str());
    return false;
  }
  if (!openOutputs(dataDir)) return false;
  eng::files().setWritablePath(dataDir);
  eng::store().open(dataDir);
  uint32_t seed = options_.seed ? options_.seed : static_cast<uint32_t>(std::time(nullptr));
  eng::seedRandom(seed);
  std::string error, replay = "--java " + options_.java + " --seed " + std::to_string(seed);
  if (!options_.record.empty() && !recorder_.open(options_.record, replay, 0, &error)) {
    std::fprintf(stderr, "marketday: %s\n", error.c_str());
    return false;
  }
  auto mode = JavaStandIn::Mode::Family;
  parseJavaMode(options_.java, &mode);  // checked by main
  standIn_ = std::make_unique<JavaStandIn>(mode, photosFolder());
  standIn_->install();
  return true;
}

// The engine log file, the trace and the recording to play: all before the game starts, so that a refused
// one changes nothing.
bool Window::openOutputs(const std::string& dataDir) {
  std::string error;
  if (!options_.script.empty()) {
    playback_ = std::make_unique<Playback>();
    if (!playback_->load(options_.script, &error)) {
      std::fprintf(stderr, "marketday: %s\n", error.c_str());
      return false;
    }
  }
  if (!options_.trace.empty() && !trace_.open(options_.trace, nullptr, &error)) {
    std::fprintf(stderr, "marketday: %s\n", error.c_str());
    return false;
  }
  const std::string logPath = dataDir + "/" + kLogFile;
  log_ = std::fopen(logPath.c_str(), "w");
  if (log_)
    std::fprintf(stderr, "marketday: engine log in %s%s\n", logPath.c_str(),
                 options_.verbose ? "" : " (--verbose also prints it)");
  else
    std::fprintf(stderr, "marketday: cannot write the engine log %s; it is not kept\n", logPath.c_str());
  eng::setLogEcho(options_.verbose);
  observer_ = eng::addObserver([this](const eng::Event& e) { observe(e); });
  return true;
}

void Window::observe(const eng::Event& e) {
  if (e.kind == eng::Ev::Log && log_) {
    std::fprintf(log_, "%s\n", e.a.c_str());
    std::fflush(log_);  // read while the game runs, and kept if it is killed
  }
  if (e.kind == eng::Ev::Entered) {
    std::lock_guard<std::mutex> lock(sceneMutex_);
    enteredScene_ = e.a;
  }
  trace_.write(e, eng::director().frames(), eng::director().time());
}

// Every link is seen by the observers before it gets here. A store link says in a note where it opens; only
// checked links reach the browser.
class NotedLinks : public eng::UrlBackend {
 public:
  NotedLinks(Note& note, bool openLinks) : note_(note), openLinks_(openLinks) {}
  bool open(const std::string& url) override {
    const LinkHandling link = handleLink(url, openLinks_);
    if (!link.note.empty()) note_.show(link.note, eng::director().time());
    if (!link.open.empty()) return eng::SdlUrlBackend().open(link.open);
    std::fprintf(stderr, "marketday: link %s (not opened%s)\n", url.c_str(),
                 openLinks_ ? ": no web page for it" : "; --open-links opens it");
    return true;
  }

 private:
  Note& note_;
  bool openLinks_;
};

void Window::openLinks() { eng::setUrlBackend(std::make_unique<NotedLinks>(note_, options_.openLinks)); }

void Window::launchGame() {
  eng::director().setFrameSize({static_cast<float>(area_.w), static_cast<float>(area_.h)});
  launchHeight_ = static_cast<float>(area_.h);
  eng::director().setRenderer(renderer_.get());
  eng::director().setDrawEveryFrame(true);
  launched_ = true;
  android_app_init();
  appDelegate()->initGLContextAttrs();
  appDelegate()->applicationDidFinishLaunching();
}

void Window::shutDown() {
  writeFrameTimes();
  settings_.save();
  if (launched_) {
    recorder_.finish(eng::director().frames());
    eng::httpAbandon();  // quitting never waits for a slow server
    eng::director().reset();
    eng::drainAutoreleasePool();
    eng::store().close();
    launched_ = false;
  }
  standIn_.reset();
  recorder_.close();
  if (observer_) eng::removeObserver(observer_);
  observer_ = 0;
  trace_.close();
  if (log_) std::fclose(log_);
  log_ = nullptr;
  eng::setLogEcho(true);
  if (canvas_) SDL_DestroyTexture(canvas_);
  canvas_ = nullptr;
  dropBackends();
  sound_ = nullptr;
  overlay_.reset();
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
  sdl_ = nullptr;
  window_ = nullptr;
  if (sdlVideo_) SDL_Quit();  // all of SDL, with the subsystems it started on its own
  sdlVideo_ = false;
}

void Window::writeFrameTimes() {
  if (options_.frameTimes.empty() || frameMs_.empty()) return;
  FILE* out = std::fopen(options_.frameTimes.c_str(), "w");
  if (!out) {
    std::fprintf(stderr, "marketday: cannot write the frame times %s\n", options_.frameTimes.c_str());
    return;
  }
  std::fprintf(out,
               "# start-up to the first frame shown, then every frame's cost (ms): wall time, and the main "
               "thread's CPU time\nstart-up %.3f\n",
               startupMs_);
  for (size_t i = 0; i < frameMs_.size(); ++i) std::fprintf(out, "%.3f %.3f\n", frameMs_[i], frameCpuMs_[i]);
  std::fclose(out);
}

// ---- the loop

namespace {
// CPU time of the calling thread: what a frame cost the game, whatever else the machine is doing.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
}  // namespace

int Window::run() {
  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  double due = static_cast<double>(SDL_GetPerformanceCounter());
#ifdef __EMSCRIPTEN__
  web::runFrames(due, [this](double* next) {
    const double now = static_cast<double>(SDL_GetPerformanceCounter());
    if (now < *next) return true;  // the browser's frames come faster than the game's
    *next = nextDue(*next, now);
    if (step()) return true;
    shutDown();
    return false;
  });
  return 0;
#endif
  while (step()) {
    due = nextDue(due, static_cast<double>(SDL_GetPerformanceCounter()));
    const double now = static_cast<double>(SDL_GetPerformanceCounter());
    if (now < due) SDL_Delay(static_cast<Uint32>((due - now) * 1000 / ticksPerSecond));
  }
  return 0;
}

// One frame: input, the game's step and drawing; false once the game has ended.
bool Window::step() {
  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 start = SDL_GetPerformanceCounter();
  const double cpuStart = threadCpuMs();
  poll();
  if (eng::director().hasEnded()) return false;
  deliver();
  if (eng::director().hasEnded()) return false;
  frame();
  frameMs_.push_back(static_cast<float>((SDL_GetPerformanceCounter() - start) * 1000 / ticksPerSecond));
  frameCpuMs_.push_back(static_cast<float>(threadCpuMs() - cpuStart));
  if (options_.quitAfterFrames > 0 && framesShown_ >= options_.quitAfterFrames) close();
  return !eng::director().hasEnded();
}

// Real time paces the loop; game time still steps by exactly one interval a frame. After a stall (a dragged
// window, a debugger, a hidden tab) the loop carries on from now instead of racing.
double Window::nextDue(double due, double now) const {
  const double period =
      eng::director().animationInterval() * static_cast<double>(SDL_GetPerformanceFrequency());
  due += period;
  return now - due > kMaxLagFrames * period ? now : due;
}

// The director draws while it steps, so the canvas is the target from before the step.
void Window::frame() {
  if (canvas_) SDL_SetRenderTarget(sdl_, canvas_);
  eng::director().stepFrame();
  standIn_->tick();
  if (sound_) sound_->tick();
  showScene();
  if (!eng::director().isAnimating()) renderer_->drawFrame();  // in the background the game draws nothing
  drawOverlay();
  showCanvas();
  renderer_->present();
  trace_.flush();
  if (startupMs_ < 0)
    startupMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - options_.started)
            .count();
  ++framesShown_;
}

// Letterboxed, the canvas goes into the middle of the window.
void Window::showCanvas() {
  if (!canvas_) return;
  SDL_SetRenderTarget(sdl_, nullptr);
  SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
  SDL_RenderClear(sdl_);
  SDL_RenderCopy(sdl_, canvas_, nullptr, &area_);
}

// The game's area in the window: all of it (stretched), or with --keep-aspect the largest 3:2 rectangle in
// the middle, with a canvas of that size to draw into.
void Window::layout() {
  int w = 1, h = 1;
  SDL_GetRendererOutputSize(sdl_, &w, &h);
  SDL_Rect area{0, 0, std::max(w, 1), std::max(h, 1)};
  if (letterbox_) {
    const float scale = std::min(w / kDesignWidth, h / kDesignHeight);
    area.w = std::max(1, static_cast<int>(std::lround(kDesignWidth * scale)));
    area.h = std::max(1, static_cast<int>(std::lround(kDesignHeight * scale)));
    area.x = (w - area.w) / 2;
    area.y = (h - area.h) / 2;
  }
  if (letterbox_ && (!canvas_ || area.w != area_.w || area.h != area_.h)) {
    if (canvas_) SDL_DestroyTexture(canvas_);
    canvas_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, area.w, area.h);
    if (!canvas_) std::fprintf(stderr, "marketday: cannot letterbox (%s); stretching\n", SDL_GetError());
  }
  area_ = canvas_ ? area : SDL_Rect{0, 0, area.w, area.h};
  if (launched_) eng::director().setFrameSize({static_cast<float>(area_.w), static_cast<float>(area_.h)});
}

void Window::toggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    std::fprintf(stderr, "marketday: cannot switch fullscreen: %s\n", SDL_GetError());
    return;
  }
  settings_.change([full](Settings& s) { s.fullscreen = !full; });
}

// The keys of the volume change it for this and later sessions, and say what it is now.
void Window::onWindowKey(WindowKey key) {
  if (key == WindowKey::Fullscreen) return toggleFullscreen();
  settings_.change([key](Settings& s) {
    if (key == WindowKey::Mute) {
      s.muted = !s.muted;
      return;
    }
    s.muted = false;
    s.volume = std::clamp(s.volume + (key == WindowKey::VolumeUp ? kVolumeStep : -kVolumeStep), 0, 100);
  });
  const Settings& now = settings_.stored();
  const std::string volume = "Volume " + std::to_string(now.volume) + "%";
  note_.show(now.muted                ? "Sound off (M: on)"
             : key == WindowKey::Mute ? "Sound on, " + volume
                                      : volume,
             eng::director().time());
  applyVolume();
}

void Window::applyVolume() {
  const Settings& now = settings_.stored();
  if (sound_) sound_->setMasterVolume(now.muted ? 0 : eng::volumeGain(now.volume));
}

// The size out of fullscreen is the one to come back to.
void Window::rememberSize() {
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w > 0 && h > 0)
    settings_.change(
        [w, h](Settings& s) {
          s.width = w;
          s.height = h;
        },
        true);
}

// The title names the activity being played.
void Window::showScene() {
  std::string entered;
  {
    std::lock_guard<std::mutex> lock(sceneMutex_);
    entered = enteredScene_;
  }
  if (entered == shownScene_) return;
  shownScene_ = entered;
  SDL_SetWindowTitle(window_, (std::string(kTitle) + " - " + displayName(entered)).c_str());
}

// Closing the window leaves the game as the exit dialog's yes does.
void Window::close() {
  saveShot();
  recorder_.command("close", eng::director().frames());
  eng::director().end();
}

void Window::saveShot() {
  if (options_.windowShot.empty()) return;
  if (canvas_) SDL_SetRenderTarget(sdl_, canvas_);
  renderer_->drawFrame();
  drawOverlay();
  showCanvas();
  if (renderer_->savePNG(options_.windowShot))
    std::fprintf(stderr, "marketday: window shot %s\n", options_.windowShot.c_str());
}

// The stand-in gives the banner in pixels of the screen the game started on, and the game made room for it
// then; when the window is resized the game is stretched, and so is the strip, so that it keeps covering
// only the room the game left.
void Window::drawOverlay() {
  JavaStandIn::View view = standIn_->view();
  view.notice = newestNote(standIn_->note(), note_, eng::director().time());
  const int h = area_.h;
  if (launchHeight_ > 0)
    view.bannerPixels = static_cast<int>(std::lround(view.bannerPixels * h / launchHeight_));
  overlay_->draw(sdl_, view);
}

// ---- input

void Window::poll() {
  for (SDL_Event e; SDL_PollEvent(&e);) {
    if (e.type == SDL_QUIT) return close();
    if (const WindowKey key = windowKey(e); key != WindowKey::None) {
      onWindowKey(key);
      continue;
    }
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) rememberSize();
    if ((e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) ||
        e.type == SDL_RENDER_TARGETS_RESET) {
      if (e.type == SDL_RENDER_TARGETS_RESET && canvas_) SDL_DestroyTexture(canvas_);
      if (e.type == SDL_RENDER_TARGETS_RESET) canvas_ = nullptr;
      layout();
    }
    if (playback_) continue;  // the recording gives the input
    int pw = 1, ph = 1, ww = 1, wh = 1;
    SDL_GetRendererOutputSize(sdl_, &pw, &ph);
    SDL_GetWindowSize(window_, &ww, &wh);
    input_.onEvent(e, {static_cast<float>(pw), static_cast<float>(ph)},
                   {static_cast<float>(ww), static_cast<float>(wh)});
  }
}

void Window::deliver() {
  using Kind = GameInput::Kind;
  bool closing = false;
  std::vector<GameInput> inputs =
      playback_ ? playback_->due(eng::director().frames(), &closing) : input_.nextFrame();
  for (GameInput& in : inputs) {
    const long frame = eng::director().frames();
    switch (in.kind) {
      case Kind::Touch:
        // Window pixels into the game's area; a recording's design units into game pixels.
        in.pixels = playback_ ? eng::director().convertToUI(in.pixels)
                              : eng::Vec2{in.pixels.x - area_.x, in.pixels.y - area_.y};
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
  if (closing) close();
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
#ifdef __EMSCRIPTEN__
  // The page's loop outlives main(): the window stays for the page's life.
  Window& window = *new Window(options);
#else
  Window window(options);
#endif
  if (int status = window.open()) return status;
  return window.run();
}

}  // namespace host
