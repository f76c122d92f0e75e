// One place where everything the game does can be seen: tests and the trace writer subscribe here.
// Thread-safe: events may come from the bridge's thread; observers are called under one lock, in
// registration order, so all observers see one order of events. From inside an observer (same thread) it is
// fine to emit, add or remove observers: an observer added during an event first sees the next one; one
// removed is not called again. An observer must not wait for another thread that emits (that thread waits
// for the lock).
#pragma once

#include <functional>
#include <string>

namespace eng {

enum class Ev {
  Scene,        // a = layer class
  Entered,      // a = layer class
  Send,         // a = outgoing JSON text
  Recv,         // a = incoming JSON text
  Store,        // a = key, b = "bool" | "int" | "string", c = value as text ("true"/"false", decimal, text)
  Music,        // a = path, flag = loop
  MusicVolume,  // number = volume
  Effect,       // a = path, flag = loop
  StopEffects,
  Anim,     // a = node name the timeline runs on, b = animation, flag = loop
  Pause,    // a = node name, number = frame
  Url,      // a = url
  Http,     // a = url, b = tag
  Capture,  // a = path, flag = ok
  Log,      // a = text
  Stderr,   // a = text (without the trailing newline)
  Touch,    // a = "began" | "moved" | "ended" | "cancelled", x, y design units, number = id
  Key,      // number = key code
  Exit,     // number = exit code
};

struct Event {
  Ev kind;
  std::string a{}, b{}, c{};
  bool flag = false;
  double number = 0, x = 0, y = 0;
};

using ObserverId = int;
ObserverId addObserver(std::function<void(const Event&)> fn);
void removeObserver(ObserverId id);
void emit(const Event& e);

}  // namespace eng
