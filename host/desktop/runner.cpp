#include "host/desktop/runner.h"

#include <jansson.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/files.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/observe.h"
#include "engine/png.h"
#include "engine/random.h"
#include "engine/ref.h"
#include "engine/render.h"
#include "engine/store.h"
#include "engine/url.h"
#include "host/desktop/java_standin.h"
#include "host/desktop/nodes.h"
#include "host/desktop/overlay.h"
#include "host/desktop/recorder.h"
#include "host/desktop/scenario.h"
#include "host/desktop/scenes.h"
#include "host/desktop/trace.h"

namespace {

using host::Command;
using host::Op;

constexpr int kOk = 0, kFailed = 1, kMalformed = 2;  // exit statuses of the contract
constexpr double kTimeTolerance = 1e-4;              // seconds, as for the engine's actions
constexpr eng::Size kScreenPixels{960, 640};         // the headless screen
constexpr double kPositionTolerance = 0.01;          // design units
constexpr size_t kSeenListed = 8;                    // how many seen values a failure message lists

// One observed event and the frame it came in.
struct Seen {
  eng::Event event;
  long frame;
};

// Everything observed since the last mark (or launch); the expectations that look back read no further, so
// a mark drops what came before it and a long session does not grow without bound.
class EventLog {
 public:
  void add(const eng::Event& e, long frame) {
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.push_back({e, frame});
  }
  void mark() {
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.clear();
  }
  std::vector<Seen> sinceMark(eng::Ev kind) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Seen> out;
    for (const Seen& s : seen_)
      if (s.event.kind == kind) out.push_back(s);
    return out;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Seen> seen_;
};

// The expectations that look for one event kind since the mark, by one text field of it.
struct LookBack {
  Op op;
  eng::Ev kind;
  bool wanted;  // true: must have happened; false: must not
  const char* noun;
  bool fieldB;  // the text compared is Event::b (else Event::a)
};

constexpr LookBack kLookBacks[] = {
    {Op::ExpectEffect, eng::Ev::Effect, true, "effect", false},
    {Op::ExpectNotEffect, eng::Ev::Effect, false, "effect", false},
    {Op::ExpectMusic, eng::Ev::Music, true, "music", false},
    {Op::ExpectUrl, eng::Ev::Url, true, "url", false},
    {Op::ExpectLog, eng::Ev::Log, true, "log line", false},
    {Op::ExpectAnim, eng::Ev::Anim, true, "anim", true},
    {Op::ExpectNotAnim, eng::Ev::Anim, false, "anim", true},
};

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

// The last few values seen, for a failure message; message texts are JSON already and go unquoted.
std::string listed(const std::vector<std::string>& values, bool quote = true) {
  if (values.empty()) return "none";
  std::string out;
  size_t from = values.size() > kSeenListed ? values.size() - kSeenListed : 0;
  if (from > 0) out = "... ";
  for (size_t i = from; i < values.size(); ++i)
    out += (i > from ? ", " : "") + (quote ? quoted(values[i]) : values[i]);
  return out;
}

// The name and parameters of an outgoing message text; false when it is not one.
bool splitMessage(const std::string& text, std::string* name, json_t** params) {
  json_t* message = json_loads(text.c_str(), 0, nullptr);
  json_t* nameValue = json_is_object(message) ? json_object_get(message, "calling_method_name") : nullptr;
  if (!json_is_string(nameValue)) {
    json_decref(message);
    return false;
  }
  *name = json_string_value(nameValue);
  *params = json_incref(json_object_get(message, "calling_method_params"));
  json_decref(message);
  return true;
}

bool writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

// One line on standard error (and into `errorOut` when a test asks for it).
void report(const std::string& text, std::string* errorOut) {
  if (errorOut) *errorOut += text + "\n";
  std::fprintf(stderr, "%s\n", text.c_str());
}

// The shots folder is made when a script writes into it; false with the reason.
bool shotsFolderReady(const std::string& dir, std::string* why) {
  if (dir.empty()) {
    *why = "no shots folder given";
    return false;
  }
  if (!eng::makeDirectories(dir)) {
    int error = errno;
    struct stat st;
    bool exists = ::stat(dir.c_str(), &st) == 0;
    *why = "cannot make the shots folder " + dir + ": " + (exists ? "not a folder" : std::strerror(error));
    return false;
  }
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    *why = "cannot write to the shots folder " + dir + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

class Session {
 public:
  Session(const RunOptions& options, std::string* traceOut, std::string* errorOut)
      : options_(options), traceOut_(traceOut), errorOut_(errorOut) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() { shutDown(); }

  int launch();
  int run(const std::vector<Command>& commands);

 private:
  using Handler = int (Session::*)(const Command&);
  struct Entry {
    Op op;
    Handler handler;
    bool needsGame;  // steps frames or delivers input: cannot run once the game has ended
  };
  static const Entry kHandlers[];

  void shutDown();
  // `status`, or 2 when a shot written in the background could not be (each reported on its own line).
  int shotsWritten(int status);
  void observe(const eng::Event& e);
  // The failure line of command `c`; the status is 1, or `status` for a folder that cannot be written.
  int fail(const Command& c, const std::string& why, int status = kFailed);
  // Steps frames until `seconds` of game time have passed or `done` holds (checked before every frame);
  // the answer is whether `done` held.
  bool stepFor(double seconds, const std::function<bool()>& done);
  void frame();
  bool blocked(eng::TouchPhase phase, int id);
  void touch(eng::TouchPhase phase, eng::Vec2 design, int id);
  void dragPath(eng::Vec2 from, eng::Vec2 to, int steps);
  eng::Node* node(const Command& c, size_t index, std::string* why) const;
  bool sceneIs(const std::string& name) const;
  std::string sceneName() const;

  int doWait(const Command& c);
  int doUntilScene(const Command& c);
  int doFrames(const Command& c);
  int doTouch(const Command& c);
  int doTap(const Command& c);
  int doDrag(const Command& c);
  int doTapNode(const Command& c);
  int doDragNode(const Command& c);
  int doRubNode(const Command& c);
  int doKeyBack(const Command& c);
  int doJava(const Command& c);
  int doStore(const Command& c);
  int doLifecycle(const Command& c);
  int doShot(const Command& c);
  int doTree(const Command& c);
  int doMark(const Command& c);
  int doClose(const Command& c);
  int doStart(const Command& c);
  int expectScene(const Command& c);
  int expectKey(const Command& c);
  int expectSent(const Command& c);
  int expectNotSent(const Command& c);
  int expectLookBack(const Command& c);
  int expectVisible(const Command& c);
  int expectOpacity(const Command& c);
  int expectPosition(const Command& c);
  int expectExit(const Command& c);

  RunOptions options_;
  std::string* traceOut_;
  std::string* errorOut_;
  std::string scriptName_;
  host::TraceWriter trace_;
  host::Recorder recorder_;
  EventLog log_;
  eng::ObserverId observer_ = 0;
  std::unique_ptr<eng::Renderer> renderer_;
  std::unique_ptr<host::Overlay> overlay_;
  eng::PngWriter shots_;  // shots are compressed and written while the game goes on
  std::unique_ptr<host::JavaStandIn> standIn_;
  std::set<int> blockedTouches_;  // ids of touches that began under a card
  int markLine_ = 0;
  bool launched_ = false;
};

const Session::Entry Session::kHandlers[] = {
    {Op::Wait, &Session::doWait, true},
    {Op::UntilScene, &Session::doUntilScene, true},
    {Op::Frames, &Session::doFrames, true},
    {Op::Down, &Session::doTouch, true},
    {Op::Move, &Session::doTouch, true},
    {Op::Up, &Session::doTouch, true},
    {Op::Cancel, &Session::doTouch, true},
    {Op::Tap, &Session::doTap, true},
    {Op::Drag, &Session::doDrag, true},
    {Op::TapNode, &Session::doTapNode, true},
    {Op::DragNode, &Session::doDragNode, true},
    {Op::RubNode, &Session::doRubNode, true},
    {Op::KeyBack, &Session::doKeyBack, true},
    {Op::Java, &Session::doJava, true},
    {Op::StoreBool, &Session::doStore, false},
    {Op::StoreInt, &Session::doStore, false},
    {Op::StoreString, &Session::doStore, false},
    {Op::Background, &Session::doLifecycle, true},
    {Op::Foreground, &Session::doLifecycle, true},
    {Op::Shot, &Session::doShot, false},
    {Op::Tree, &Session::doTree, false},
    {Op::Mark, &Session::doMark, false},
    {Op::Close, &Session::doClose, true},
    {Op::Start, &Session::doStart, true},
    {Op::ExpectScene, &Session::expectScene, false},
    {Op::ExpectKeyBool, &Session::expectKey, false},
    {Op::ExpectKeyInt, &Session::expectKey, false},
    {Op::ExpectKeyString, &Session::expectKey, false},
    {Op::ExpectSent, &Session::expectSent, false},
    {Op::ExpectNotSent, &Session::expectNotSent, false},
    {Op::ExpectEffect, &Session::expectLookBack, false},
    {Op::ExpectNotEffect, &Session::expectLookBack, false},
    {Op::ExpectMusic, &Session::expectLookBack, false},
    {Op::ExpectUrl, &Session::expectLookBack, false},
    {Op::ExpectLog, &Session::expectLookBack, false},
    {Op::ExpectAnim, &Session::expectLookBack, false},
    {Op::ExpectNotAnim, &Session::expectLookBack, false},
    {Op::ExpectVisible, &Session::expectVisible, false},
    {Op::ExpectOpacity, &Session::expectOpacity, false},
    {Op::ExpectPosition, &Session::expectPosition, false},
    {Op::ExpectExit, &Session::expectExit, false},
};

// ---- launch and shut-down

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
  eng::files().setAssetsRoot(MARKETDAY_ASSETS);
  eng::makeDirectories(options_.dataDir);
  eng::files().setWritablePath(options_.dataDir);
  eng::store().open(options_.dataDir);
  eng::seedRandom(options_.seed);
  eng::audio().setBackend(nullptr);
  eng::setUrlBackend({});  // headless: links are observed, never opened

  renderer_.reset(eng::Renderer::createOffscreen(static_cast<int>(kScreenPixels.width),
                                                 static_cast<int>(kScreenPixels.height)));
  eng::director().setRenderer(renderer_.get());
  eng::director().setFrameSize(kScreenPixels);
  auto mode = options_.java == "sim" ? host::JavaStandIn::Mode::Sim : host::JavaStandIn::Mode::Silent;
  standIn_ = std::make_unique<host::JavaStandIn>(mode, options_.dataDir + "/gallery");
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
  if (errorOut_) *errorOut_ += text + "\n";
  eng::errorPrint("%s\n", text.c_str());
  return status;
}

// ---- running

int Session::run(const std::vector<Command>& commands) {
  for (const Command& c : commands) {
    const Entry* entry = nullptr;
    for (const Entry& e : kHandlers)
      if (e.op == c.op) entry = &e;
    if (!entry) return fail(c, "not supported");
    if (entry->needsGame && eng::director().hasEnded()) return fail(c, "the game has already ended");
    int status = (this->*entry->handler)(c);
    if (status != kOk) return shotsWritten(status);
  }
  return shotsWritten(kOk);
}

int Session::shotsWritten(int status) {
  for (const std::string& why : shots_.finish()) {
    report(scriptName_ + ": shot: cannot write " + why, errorOut_);
    if (status == kOk) status = kMalformed;
  }
  return status;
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

int Session::doWait(const Command& c) {
  stepFor(c.numbers[0], nullptr);
  return kOk;
}

int Session::doUntilScene(const Command& c) {
  const std::string& name = c.names[0];
  if (stepFor(c.numbers[0], [&] { return sceneIs(name); })) return kOk;
  std::string state = sceneName() + (eng::director().isTransitioning() ? " (changing scene)" : "");
  return fail(c, "no scene " + name + " within " + host::decimal(c.numbers[0]) + " s; running " + state);
}

int Session::doFrames(const Command& c) {
  for (double i = 0; i < c.numbers[0] && !eng::director().hasEnded(); ++i) frame();
  return kOk;
}

// ---- input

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

int Session::doTouch(const Command& c) {
  static constexpr std::pair<Op, eng::TouchPhase> kPhases[] = {{Op::Down, eng::TouchPhase::Began},
                                                               {Op::Move, eng::TouchPhase::Moved},
                                                               {Op::Up, eng::TouchPhase::Ended},
                                                               {Op::Cancel, eng::TouchPhase::Cancelled}};
  for (const auto& [op, phase] : kPhases) {
    if (op == c.op)
      touch(phase, {static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1])},
            static_cast<int>(c.numbers[2]));
  }
  return kOk;
}

int Session::doTap(const Command& c) {
  eng::Vec2 p{static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1])};
  touch(eng::TouchPhase::Began, p, 0);
  touch(eng::TouchPhase::Ended, p, 0);
  return kOk;
}

int Session::doDrag(const Command& c) {
  eng::Vec2 from{static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1])};
  eng::Vec2 to{static_cast<float>(c.numbers[2]), static_cast<float>(c.numbers[3])};
  dragPath(from, to, static_cast<int>(c.numbers[4]));
  return kOk;
}

eng::Node* Session::node(const Command& c, size_t index, std::string* why) const {
  eng::Node* found = host::findNode(eng::director().runningScene(), c.names[index]);
  if (!found) *why = "no node " + quoted(c.names[index]) + " in the running scene " + sceneName();
  return found;
}

int Session::doTapNode(const Command& c) {
  std::string why;
  eng::Node* target = node(c, 0, &why);
  if (!target) return fail(c, why);
  eng::Vec2 p = host::nodePoint(target);
  touch(eng::TouchPhase::Began, p, 0);
  touch(eng::TouchPhase::Ended, p, 0);
  return kOk;
}

int Session::doDragNode(const Command& c) {
  std::string why;
  eng::Node* from = node(c, 0, &why);
  eng::Node* to = from ? node(c, 1, &why) : nullptr;
  if (!to) return fail(c, why);
  dragPath(host::nodePoint(from), host::nodePoint(to), static_cast<int>(c.numbers[0]));
  return kOk;
}

int Session::doRubNode(const Command& c) {
  std::string why;
  eng::Node* from = node(c, 0, &why);
  eng::Node* target = from ? node(c, 1, &why) : nullptr;
  if (!target) return fail(c, why);
  eng::Rect box = target->worldBoundingBox();
  eng::Vec2 centre = box.center();
  const eng::Vec2 points[] = {{box.minX() + box.size.width / 3, centre.y},
                              {box.minX() + box.size.width * 2 / 3, centre.y}};
  eng::Vec2 last = host::nodePoint(from);
  touch(eng::TouchPhase::Began, last, 0);
  for (int i = 0; i < static_cast<int>(c.numbers[0]); ++i) {
    last = points[i % 2];
    touch(eng::TouchPhase::Moved, last, 0);
  }
  touch(eng::TouchPhase::Ended, last, 0);
  return kOk;
}

// Pressed, a frame, released, a frame; not delivered while a card covers the screen.
int Session::doKeyBack(const Command&) {
  recorder_.keyBack(eng::director().frames());
  bool block = standIn_->blocksInput();
  for (bool pressed : {true, false}) {
    if (eng::director().hasEnded()) break;  // pressing it ended the game
    if (!block) eng::director().dispatcher().dispatchKey(eng::KeyCode::Back, pressed);
    frame();
  }
  return kOk;
}

int Session::doJava(const Command& c) {
  host::sendToNative(c.rest);
  return kOk;
}

int Session::doStore(const Command& c) {
  const std::string& key = c.names[0];
  if (c.op == Op::StoreBool) eng::store().setBool(key, c.flags[0]);
  if (c.op == Op::StoreInt) eng::store().setInt(key, static_cast<int>(c.numbers[0]));
  if (c.op == Op::StoreString) eng::store().setString(key, c.rest);
  return kOk;
}

int Session::doLifecycle(const Command& c) {
  recorder_.command(c.words.c_str(), eng::director().frames());
  if (c.op == Op::Background)
    appDelegate()->applicationDidEnterBackground();
  else
    appDelegate()->applicationWillEnterForeground();
  return kOk;
}

// ---- shots, trees, marks, scenes

// The frame as the game stands after the last stepped one, with what the Java stand-in shows over it. No
// game time passes, so adding a shot never changes what a scenario does.
int Session::doShot(const Command& c) {
  if (!renderer_) return fail(c, "no renderer (SDL could not make an offscreen surface)");
  if (!overlay_) overlay_ = std::make_unique<host::Overlay>();
  renderer_->drawFrame();
  overlay_->draw(renderer_->sdl(), standIn_->view());
  std::string path = options_.shotsDir + "/" + c.names[0] + ".png";
  if (!eng::makeDirectories(options_.shotsDir) || !renderer_->queuePNG(path, &shots_))
    return fail(c, "cannot write " + path, kMalformed);
  return kOk;
}

int Session::doTree(const Command& c) {
  std::string path = options_.shotsDir + "/" + c.names[0] + ".json";
  if (!eng::makeDirectories(options_.shotsDir) ||
      !writeText(path, host::treeJson(eng::director().runningScene())))
    return fail(c, "cannot write " + path, kMalformed);
  return kOk;
}

int Session::doMark(const Command& c) {
  log_.mark();
  markLine_ = c.line;
  return kOk;
}

int Session::doClose(const Command& c) {
  recorder_.command(c.words.c_str(), eng::director().frames());
  eng::director().end();
  return kOk;
}

int Session::doStart(const Command& c) {
  host::SceneFactory create = host::sceneFactory(c.names[0]);
  eng::Scene* scene = create ? create() : nullptr;
  if (!scene) return fail(c, "scene " + c.names[0] + " could not be made");
  eng::director().replaceScene(scene, 0);
  return kOk;
}

// ---- expectations

int Session::expectScene(const Command& c) {
  if (sceneIs(c.names[0])) return kOk;
  std::string state = sceneName() + (eng::director().isTransitioning() ? " (changing scene)" : "");
  return fail(c, "expected scene " + c.names[0] + ", running " + state);
}

// A value that does not convert to the type asked for reads as the default: read twice with two defaults to
// tell it from a value that happens to equal one of them.
int Session::expectKey(const Command& c) {
  const std::string& key = c.names[0];
  eng::Store& store = eng::store();
  if (!store.has(key)) return fail(c, "key " + quoted(key) + " is absent");
  std::string want, got;
  bool converts = true;
  if (c.op == Op::ExpectKeyBool) {
    want = c.flags[0] ? "true" : "false";
    bool value = store.getBool(key, false);
    converts = value == store.getBool(key, true);
    got = value ? "true" : "false";
  } else if (c.op == Op::ExpectKeyInt) {
    want = std::to_string(static_cast<int>(c.numbers[0]));
    int value = store.getInt(key, 0);
    converts = value == store.getInt(key, 1);
    got = std::to_string(value);
  } else {
    want = c.rest;
    got = store.getString(key, "");
  }
  if (converts && want == got) return kOk;
  std::string written = " (written as " + store.typeOf(key) + ")";
  if (!converts)
    return fail(c, "key " + quoted(key) + ": expected " + quoted(want) + ", its value " +
                       quoted(store.getString(key, "")) + " does not read as " +
                       (c.op == Op::ExpectKeyBool ? "bool" : "int") + written);
  return fail(c, "key " + quoted(key) + ": expected " + quoted(want) + ", read " + quoted(got) + written);
}

int Session::expectSent(const Command& c) {
  json_t* want = c.hasRest ? json_loads(c.rest.c_str(), 0, nullptr) : nullptr;
  std::vector<std::string> seen;
  bool found = false;
  for (const Seen& s : log_.sinceMark(eng::Ev::Send)) {
    std::string name;
    json_t* params = nullptr;
    if (!splitMessage(s.event.a, &name, &params)) continue;
    found = name == c.names[0] && (!want || json_equal(want, params ? params : json_null()));
    json_decref(params);
    if (found) break;
    seen.push_back(s.event.a);
  }
  json_decref(want);
  if (found) return kOk;
  std::string since = markLine_ ? "since the mark on line " + std::to_string(markLine_) : "since launch";
  return fail(c, "expected " + c.names[0] + (c.hasRest ? " " + c.rest : "") + " " + since +
                     "; sent: " + listed(seen, false));
}

int Session::expectNotSent(const Command& c) {
  for (const Seen& s : log_.sinceMark(eng::Ev::Send)) {
    std::string name;
    json_t* params = nullptr;
    bool ok = splitMessage(s.event.a, &name, &params);
    json_decref(params);
    if (ok && name == c.names[0])
      return fail(c, c.names[0] + " was sent in frame " + std::to_string(s.frame) + ": " + s.event.a);
  }
  return kOk;
}

int Session::expectLookBack(const Command& c) {
  const LookBack* rule = nullptr;
  for (const LookBack& r : kLookBacks)
    if (r.op == c.op) rule = &r;
  const std::string& want = c.hasRest ? c.rest : c.names[0];
  std::vector<std::string> seen;
  for (const Seen& s : log_.sinceMark(rule->kind)) {
    const std::string& text = rule->fieldB ? s.event.b : s.event.a;
    if (text == want && !rule->wanted)
      return fail(c, std::string(rule->noun) + " " + quoted(want) + " was started in frame " +
                         std::to_string(s.frame));
    if (text == want) return kOk;
    seen.push_back(text);
  }
  if (!rule->wanted) return kOk;
  std::string since = markLine_ ? "since the mark on line " + std::to_string(markLine_) : "since launch";
  return fail(c, "expected " + std::string(rule->noun) + " " + quoted(want) + " " + since +
                     "; seen: " + listed(seen));
}

int Session::expectVisible(const Command& c) {
  std::string why;
  eng::Node* n = node(c, 0, &why);
  if (!n) return fail(c, why);
  if (n->isVisible() == c.flags[0]) return kOk;
  return fail(c, quoted(c.names[0]) + " is " + (n->isVisible() ? "visible" : "not visible"));
}

int Session::expectOpacity(const Command& c) {
  std::string why;
  eng::Node* n = node(c, 0, &why);
  if (!n) return fail(c, why);
  if (n->opacity() == static_cast<int>(c.numbers[0])) return kOk;
  return fail(c, quoted(c.names[0]) + ": expected opacity " + host::decimal(c.numbers[0]) + ", is " +
                     std::to_string(n->opacity()));
}

int Session::expectPosition(const Command& c) {
  std::string why;
  eng::Node* n = node(c, 0, &why);
  if (!n) return fail(c, why);
  double dx = n->positionX() - c.numbers[0], dy = n->positionY() - c.numbers[1];
  if (std::fabs(dx) <= kPositionTolerance && std::fabs(dy) <= kPositionTolerance) return kOk;
  return fail(c, quoted(c.names[0]) + ": expected position (" + host::decimal(c.numbers[0]) + ", " +
                     host::decimal(c.numbers[1]) + "), is (" + host::decimal(n->positionX()) + ", " +
                     host::decimal(n->positionY()) + ")");
}

int Session::expectExit(const Command& c) {
  if (eng::director().hasEnded()) return kOk;
  return fail(c, "the game is still running (scene " + sceneName() + ")");
}

// ---- before launch

int malformed(const std::string& script, int line, const std::string& why, std::string* errorOut) {
  report(script + ":" + std::to_string(line) + ": " + why, errorOut);
  return kMalformed;
}

// What the parser cannot know: the scene names `start` may use, the option values and whether the shots
// folder can take what the script writes there.
int checkBeforeLaunch(const host::ParseResult& parsed, const RunOptions& options, std::string* errorOut) {
  std::string script = options.script.empty() ? "<scenario>" : options.script;
  if (parsed.errorLine) return malformed(script, parsed.errorLine, parsed.error, errorOut);
  bool writesShots = false;
  for (const Command& c : parsed.commands) {
    if (c.op == Op::Start && !host::sceneFactory(c.names[0]))
      return malformed(script, c.line, "start: unknown scene class " + quoted(c.names[0]), errorOut);
    writesShots = writesShots || c.op == Op::Shot || c.op == Op::Tree;
  }
  if (options.java != "silent" && options.java != "sim") {
    report("marketday: --java must be silent or sim (got " + quoted(options.java) + ")", errorOut);
    return kMalformed;
  }
  std::string why;
  if (writesShots && !shotsFolderReady(options.shotsDir, &why)) {
    report("marketday: " + why, errorOut);
    return kMalformed;
  }
  return kOk;
}

// The whole file; false with the reason (a folder opens but cannot be read).
bool readScript(const std::string& path, std::string* text, std::string* why) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    *why = std::strerror(errno);
    return false;
  }
  char buffer[65536];
  size_t got = 0;
  while (text->size() <= host::kMaxScriptBytes && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    text->append(buffer, got);
  bool ok = !std::ferror(file) && text->size() <= host::kMaxScriptBytes;
  if (std::ferror(file))
    *why = std::strerror(errno);
  else if (!ok)
    *why = "larger than " + std::to_string(host::kMaxScriptBytes) + " bytes";
  std::fclose(file);
  return ok;
}

}  // namespace

int runScenarioText(const std::string& text, const RunOptions& options, std::string* traceOut,
                    std::string* errorOut) {
  host::ParseResult parsed = host::parseScenario(text);
  if (int status = checkBeforeLaunch(parsed, options, errorOut)) return status;
  Session session(options, traceOut, errorOut);
  if (int status = session.launch()) return status;
  return session.run(parsed.commands);
}

int runScenarioFile(const RunOptions& options) {
  std::string text, why;
  if (!readScript(options.script, &text, &why)) {
    report("marketday: cannot read the scenario " + options.script + ": " + why, nullptr);
    return kMalformed;
  }
  return runScenarioText(text, options);
}
