// One headless run of a scenario: the game launched in this process, its events observed (the trace, and
// the log the expectations look back on), the commands run one after the other, and the shut-down.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/observe.h"
#include "host/desktop/recorder.h"
#include "host/desktop/runner.h"
#include "host/desktop/scenario.h"
#include "host/desktop/trace.h"

namespace eng {
class Node;
class Renderer;
enum class TouchPhase;
}  // namespace eng

namespace host {

class JavaStandIn;
class Overlay;

constexpr int kOk = 0, kFailed = 1, kMalformed = 2;  // exit statuses of the contract

// One observed event and the frame it came in.
struct Seen {
  eng::Event event;
  long frame;
};

// Everything observed since the last mark (or launch); the expectations that look back read no further, so
// a mark drops what came before it and a long session does not grow without bound.
class EventLog {
 public:
  void add(const eng::Event& e, long frame);
  void mark();
  std::vector<Seen> sinceMark(eng::Ev kind) const;

 private:
  mutable std::mutex mutex_;
  std::vector<Seen> seen_;
};

// Control characters are written as escapes: a failure stays one line whatever a name or a log line holds.
std::string quoted(const std::string& s);
// One line on standard error (and into `errorOut` when a test asks for it).
void report(const std::string& text, std::string* errorOut);

class Session {
 public:
  Session(const RunOptions& options, std::string* traceOut, std::string* errorOut);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session();

  int launch();
  int run(const std::vector<Command>& commands);
  // Ends the session: `status`, or 2 (with one line) when the trace could not be written whole.
  int finish(int status);

  // ---- for the commands
  // The failure line of command `c`; the status is 1, or `status` for a folder that cannot be written.
  int fail(const Command& c, const std::string& why, int status = kFailed);
  // Steps frames until `seconds` of game time have passed or `done` holds (checked before every frame);
  // the answer is whether `done` held.
  bool stepFor(double seconds, const std::function<bool()>& done);
  void frame();
  void touch(eng::TouchPhase phase, eng::Vec2 design, int id);
  void dragPath(eng::Vec2 from, eng::Vec2 to, int steps);
  // Node `c.names[index]` of the running scene; null with the reason.
  eng::Node* node(const Command& c, size_t index, std::string* why) const;
  bool sceneIs(const std::string& name) const;
  std::string sceneName() const;
  // "since the mark on line N" or "since launch".
  std::string sinceMark() const;
  void mark(int line);
  const EventLog& events() const { return log_; }
  const RunOptions& options() const { return options_; }
  Recorder& recorder() { return recorder_; }
  JavaStandIn& standIn() { return *standIn_; }
  eng::Renderer& renderer() { return *renderer_; }
  Overlay& overlay();

 private:
  void shutDown();
  void observe(const eng::Event& e);
  bool blocked(eng::TouchPhase phase, int id);

  RunOptions options_;
  std::string* traceOut_;
  std::string* errorOut_;
  std::string scriptName_;
  TraceWriter trace_;
  Recorder recorder_;
  EventLog log_;
  eng::ObserverId observer_ = 0;
  std::unique_ptr<eng::Renderer> renderer_;
  std::unique_ptr<Overlay> overlay_;
  std::unique_ptr<JavaStandIn> standIn_;
  std::set<int> blockedTouches_;  // ids of touches that began under a card
  int markLine_ = 0;
  bool launched_ = false;
};

}  // namespace host
