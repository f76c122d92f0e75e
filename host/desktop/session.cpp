#include "host/desktop/session.h"

#include <cstdio>

#include "app/AppDelegate.h"
#include "engine/audio/audio.h"
#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/draw/render.h"
#include "engine/services/files.h"
#include "engine/services/http.h"
#include "engine/services/store.h"
#include "engine/services/url.h"
#include "host/desktop/commands.h"
#include "host/desktop/java_standin.h"
#include "host/desktop/nodes.h"
#include "host/desktop/overlay.h"

namespace host {

namespace {

constexpr double kTimeTolerance = 1e-4;       // seconds, as for the engine's actions
constexpr eng::Size kScreenPixels{960, 640};  // the headless screen

}  // namespace

void EventLog::add(const eng::Event& e, long frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  seen_.push_back({e, frame});
}

void EventLog::mark() {
  std::lock_guard<std::mutex> lock(mutex_);
  seen_.clear();
}

std::vector<Seen> EventLog::sinceMark(eng::Ev kind) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Seen> out;
  for (const Seen& s : seen_)
    if (s.event.kind == kind) out.push_back(s);
  return out;
}

// Control characters are written as escapes: a failure stays one line whatever a name or a log line holds.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    char escape[8] = {static_cast<char>(c)};
    if (c == '\n') {
      std::snprintf(escape, sizeof escape, "\\n");
    } else if (c < 0x20) {
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
    }
    out += escape;
  }
  return out + "\"";
}

// One line on standard error (and into `errorOut` when a test asks for it).
void report(const std::string& text, std::string* errorOut) {
  if (errorOut) *errorOut += text + "\n";
  std::fprintf(stderr, "%s\n", text.c_str());
}

Session::Session(const RunOptions& options, std::string* traceOut, std::string* errorOut)
    : options_(options), traceOut_(traceOut), errorOut_(errorOut) {}

Session::~Session() { shutDown(); }

std::string Session::sinceMark() const {
  return markLine_ ? "since the mark on line " + std::to_string(markLine_) : "since launch";
}

void Session::mark(int line) {
  log_.mark();
  markLine_ = line;
}

Overlay& Session::overlay() {
  if (!overlay_) overlay_ = std::make_unique<Overlay>();
  return *overlay_;
}

int Session::launch() {
  scriptName_ = options_.script.empty() ? "<scenario>" : options_.script;
  // The outputs first: a refused one leaves the engine as it was.
  std::string error;
  std::string replayOptions = "--java " + options_.java + " --seed " + std::to_string(options_.seed);
  if (!trace_.open(options_.trace, traceOut_, &error) ||
      (!options_.record.empty() && !recorder_.open(options_.record, replayOptions, 0, &error))) {
    report("marketday: " + error, errorOut_);
    return kMalformed;
  }
  eng::setLogEcho(!traceOut_ && options_.trace.empty());  // a trace has every log line anyway
  eng::director().reset();
  // Observed from here on, so that what opening the store says reaches the trace.
  observer_ = eng::addObserver([this](const eng::Event& e) { observe(e); });
  eng::files().setAssetsRoot(options_.assetsDir.empty() ? MARKETDAY_ASSETS : options_.assetsDir);
  eng::makeDirectories(options_.dataDir);
  eng::files().setWritablePath(options_.dataDir);
  eng::store().open(options_.dataDir);
  eng::seedRandom(options_.seed);
  eng::audio().setBackend(nullptr);
  eng::setUrlBackend({});  // headless: links are observed, never opened

  // Frames are drawn only for shots and captures: a run without them makes no renderer.
  renderer_.reset(eng::Renderer::createOnDemand(static_cast<int>(kScreenPixels.width),
                                                static_cast<int>(kScreenPixels.height)));
  eng::director().setRenderer(renderer_.get());
  eng::director().setFrameSize(kScreenPixels);
  auto mode = options_.java == "sim" ? JavaStandIn::Mode::Sim : JavaStandIn::Mode::Silent;
  standIn_ = std::make_unique<JavaStandIn>(mode, options_.dataDir + "/gallery");
  standIn_->install();

  launched_ = true;
  android_app_init();
  appDelegate()->initGLContextAttrs();
  appDelegate()->applicationDidFinishLaunching();
  return kOk;
}

void Session::shutDown() {
  recorder_.finish(eng::director().frames());
  if (observer_) eng::removeObserver(observer_);
  observer_ = 0;
  if (launched_) {
    eng::httpAbandon();  // quitting never waits for a slow server
    eng::director().reset();
    eng::drainAutoreleasePool();
    eng::store().close();
  }
  launched_ = false;
  standIn_.reset();  // unregisters the Java method
  overlay_.reset();
  renderer_.reset();
  recorder_.close();
  trace_.close();
}

int Session::finish(int status) {
  shutDown();
  const std::string failure = trace_.failure();
  if (failure.empty()) return status;
  report("marketday: " + failure, errorOut_);
  return kMalformed;
}

void Session::observe(const eng::Event& e) {
  long frame = eng::director().frames();
  log_.add(e, frame);
  trace_.write(e, frame, eng::director().time());
}

int Session::fail(const Command& c, const std::string& why, int status) {
  char where[64];
  std::snprintf(where, sizeof where, " (frame %ld, %.3f s)", eng::director().frames(),
                eng::director().time());
  std::string text = scriptName_ + ":" + std::to_string(c.line) + ": " + c.words + ": " + why + where;
  trace_.flush();  // the trace up to the failure, before the line that names it
  if (errorOut_) *errorOut_ += text + "\n";
  eng::errorPrint("%s\n", text.c_str());
  return status;
}

int Session::run(const std::vector<Command>& commands) {
  for (const Command& c : commands) {
    if ((c.row->traits & kSteps) && eng::director().hasEnded()) return fail(c, "the game has already ended");
    int status = c.row->handler(*this, c);
    if (status != kOk) return status;
    if (!trace_.failure().empty()) return kMalformed;  // finish() tells why
  }
  return kOk;
}

void Session::frame() {
  eng::director().stepFrame();
  standIn_->tick();
}

bool Session::stepFor(double seconds, const std::function<bool()>& done) {
  double dt = eng::director().animationInterval();
  for (double elapsed = 0;; elapsed += dt) {
    if (done && done()) return true;
    if (elapsed >= seconds - kTimeTolerance || eng::director().hasEnded()) return false;
    frame();
  }
}

std::string Session::sceneName() const {
  eng::Scene* scene = eng::director().runningScene();
  return scene ? eng::sceneClassName(scene) : "(no scene)";
}

bool Session::sceneIs(const std::string& name) const {
  return eng::director().runningScene() && !eng::director().isTransitioning() && sceneName() == name;
}

// A card of the Java stand-in covers the screen: touches that begin under it never reach the game, nor do
// their later phases.
bool Session::blocked(eng::TouchPhase phase, int id) {
  if (phase == eng::TouchPhase::Began) {
    bool block = standIn_->blocksInput();
    if (block)
      blockedTouches_.insert(id);
    else
      blockedTouches_.erase(id);
    return block;
  }
  bool block = blockedTouches_.count(id) > 0;
  if (phase == eng::TouchPhase::Ended || phase == eng::TouchPhase::Cancelled) blockedTouches_.erase(id);
  return block;
}

// Once the game has ended nothing more reaches it: the rest of a tap or drag whose first touch ended the game
// is dropped, so that the trace ends with the exit.
void Session::touch(eng::TouchPhase phase, eng::Vec2 design, int id) {
  if (eng::director().hasEnded()) return;
  recorder_.touch(phase, design, id, eng::director().frames());
  if (!blocked(phase, id))
    eng::director().dispatcher().dispatchTouch(phase, id, eng::director().convertToUI(design));
  frame();
}

void Session::dragPath(eng::Vec2 from, eng::Vec2 to, int steps) {
  touch(eng::TouchPhase::Began, from, 0);
  for (int i = 1; i <= steps; ++i) {
    float k = static_cast<float>(i) / static_cast<float>(steps);
    touch(eng::TouchPhase::Moved, {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k}, 0);
  }
  touch(eng::TouchPhase::Ended, to, 0);
}

eng::Node* Session::node(const Command& c, size_t index, std::string* why) const {
  eng::Node* found = host::findNode(eng::director().runningScene(), c.names[index]);
  if (!found) *why = "no node " + quoted(c.names[index]) + " in the running scene " + sceneName();
  return found;
}

}  // namespace host
