/*
 * Turns an engine event into one line of JSON and appends it to the trace. A table gives each
 * listed event kind its name and fields; traceLine walks that row, and valueOf reads each field
 * from the event's generic members. TraceWriter adds the line break and sends the text to a file,
 * a string or both, with one mutex guarding its state. Lines written before open() or after
 * close() go nowhere, and failure() can still be asked after close().
 */
#include "host/desktop/trace.h"

#include <jansson.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace host {
namespace {

// Where a field of a trace line takes its value from.
enum class From { A, B, TypedC, Flag, Number, Whole, X, Y };

struct Field {
  const char* key;
  From from;
};

// Unused places in `fields` are zero-filled, so a null key ends the list; a row with four fields,
// such as touch, has no such end mark and relies on the array bound.
struct EventSyntax {
  eng::Ev kind;
  const char* name;
  Field fields[4];
};

// The order of fields here is their order in the trace line, after f, t and ev.
constexpr EventSyntax kEvents[] = {
    {eng::Ev::Scene, "scene", {{"name", From::A}}},
    {eng::Ev::Entered, "entered", {{"name", From::A}}},
    {eng::Ev::Send, "send", {{"text", From::A}}},
    {eng::Ev::Recv, "recv", {{"text", From::A}}},
    {eng::Ev::Store, "store", {{"key", From::A}, {"type", From::B}, {"value", From::TypedC}}},
    {eng::Ev::Music, "music", {{"path", From::A}, {"loop", From::Flag}}},
    {eng::Ev::MusicVolume, "music-volume", {{"value", From::Number}}},
    {eng::Ev::Effect, "effect", {{"path", From::A}, {"loop", From::Flag}}},
    {eng::Ev::StopEffects, "stop-effects", {}},
    {eng::Ev::Anim, "anim", {{"node", From::A}, {"name", From::B}, {"loop", From::Flag}}},
    {eng::Ev::Pause, "pause", {{"node", From::A}, {"frame", From::Whole}}},
    {eng::Ev::Url, "url", {{"url", From::A}}},
    {eng::Ev::Http, "http", {{"url", From::A}, {"tag", From::B}}},
    {eng::Ev::Capture, "capture", {{"path", From::A}, {"ok", From::Flag}}},
    {eng::Ev::Log, "log", {{"text", From::A}}},
    {eng::Ev::Stderr, "stderr", {{"text", From::A}}},
    {eng::Ev::Touch, "touch", {{"phase", From::A}, {"x", From::X}, {"y", From::Y}, {"id", From::Whole}}},
    {eng::Ev::Key, "key", {{"code", From::Whole}}},
    {eng::Ev::Exit, "exit", {{"code", From::Whole}}},
};

// Numbers are rounded so that the text is short and the same on every machine (seconds to 0.1 ms, design
// units to 0.001).
double rounded(double v, double step) { return std::round(v / step) * step; }

// The value of a field; null when it has none (a number that is not finite: the field is left out).
json_t* valueOf(const eng::Event& e, From from) {
  switch (from) {
    case From::A:
      return textValue(e.a);
    case From::B:
      return textValue(e.b);
    // The type in `b` picks the JSON type of the text in `c`: "int" with "12" gives the number 12,
    // while a type not handled here keeps "12" as a string.
    case From::TypedC:
      if (e.b == "bool") return json_boolean(e.c == "true");
      if (e.b == "int") return json_integer(std::strtoll(e.c.c_str(), nullptr, 10));
      return textValue(e.c);
    case From::Flag:
      return json_boolean(e.flag);
    case From::Number:
      return json_real(rounded(e.number, 1e-4));
    case From::Whole:
      return json_integer(std::llround(e.number));
    case From::X:
      return json_real(rounded(e.x, 1e-3));
    case From::Y:
      return json_real(rounded(e.y, 1e-3));
  }
  return nullptr;
}

// Null for a kind without a row; traceLine then writes "unknown" and no fields.
const EventSyntax* syntaxOf(eng::Ev kind) {
  for (const EventSyntax& s : kEvents)
    if (s.kind == kind) return &s;
  return nullptr;
}

}  // namespace

// Jansson refuses text that is not valid UTF-8. The second attempt then replaces each byte from
// 0x80 up, so a two-byte letter elsewhere in the same string becomes two U+FFFD. The caller owns
// the result.
json_t* textValue(const std::string& s) {
  if (json_t* ok = json_stringn(s.data(), s.size())) return ok;
  std::string clean;
  for (unsigned char c : s) {
    if (c < 0x80)
      clean += static_cast<char>(c);
    else
      clean += "\xEF\xBF\xBD";
  }
  return json_stringn(clean.data(), clean.size());
}

std::string traceLine(const eng::Event& e, long frame, double seconds) {
  const EventSyntax* syntax = syntaxOf(e.kind);
  json_t* line = json_object();
  json_object_set_new(line, "f", json_integer(frame));
  json_object_set_new(line, "t", json_real(rounded(seconds, 1e-4)));
  json_object_set_new(line, "ev", json_string(syntax ? syntax->name : "unknown"));
  for (size_t i = 0; syntax && i < std::size(syntax->fields) && syntax->fields[i].key; ++i)
    json_object_set_new(line, syntax->fields[i].key, valueOf(e, syntax->fields[i].from));  // null: left out
  // A rounded 0.0167 is still an inexact binary fraction; twelve significant digits keep its tail
  // out of the text.
  char* text = json_dumps(line, JSON_COMPACT | JSON_PRESERVE_ORDER | JSON_REAL_PRECISION(12));
  std::string out = text ? text : "{}";
  std::free(text);
  json_decref(line);
  return out;
}

bool TraceWriter::open(const std::string& file, std::string* copy, std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  copy_ = copy;
  name_ = file == "-" ? "(standard output)" : file;
  failure_.clear();
  // Without a file name there is no file, yet write() still fills the copy.
  if (file.empty()) return true;
  if (file == "-") {
    file_ = stdout;
    return true;
  }
  file_ = std::fopen(file.c_str(), "w");
  if (!file_) {
    *error = "cannot write the trace " + file + ": " + std::strerror(errno);
    return false;
  }
  // Stays false for standard output, which close() must leave open.
  ownsFile_ = true;
  return true;
}

void TraceWriter::write(const eng::Event& e, long frame, double seconds) {
  std::string text = traceLine(e, frame, seconds) + "\n";
  // The line is built before locking, and appended whole under the lock so that lines from two
  // threads cannot mix.
  std::lock_guard<std::mutex> lock(mutex_);
  if (copy_) *copy_ += text;
  // The first failure is kept and ends the file's writing, so its reason is not overwritten.
  if (!file_ || !failure_.empty()) return;
  // Flushed per line: a trace is most useful exactly when the run ends badly.
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0)
    failure_ = "cannot write the trace " + name_ + ": " + std::strerror(errno);
}

std::string TraceWriter::failure() {
  std::lock_guard<std::mutex> lock(mutex_);
  return failure_;
}

void TraceWriter::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Closing can itself fail, so failure() has its final answer only after this. A second close(),
  // as from the destructor, finds no file and does nothing.
  if (ownsFile_ && file_ && std::fclose(file_) != 0 && failure_.empty())
    failure_ = "cannot write the trace " + name_ + ": " + std::strerror(errno);
  file_ = nullptr;
  ownsFile_ = false;
  copy_ = nullptr;
}

}  // namespace host
