#include "host/desktop/trace.h"

#include <jansson.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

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

// A line is written straight into text, as jansson writes it compactly (the trace was jansson's output and
// its readers compare it byte for byte): twelve significant digits for reals, which always show a point or
// an exponent; control characters escaped; text that is not plain ASCII goes through jansson itself.
void appendText(std::string& out, const std::string& s) {
  bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii) {
    json_t* value = textValue(s);
    char* text = json_dumps(value, JSON_ENCODE_ANY | JSON_COMPACT);
    out += text ? text : "\"\"";
    std::free(text);
    json_decref(value);
    return;
  }
  out += '"';
  for (char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void appendWhole(std::string& out, long long v) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
}

// False for a number that is not finite: the field is left out.
bool appendReal(std::string& out, double v) {
  if (!std::isfinite(v)) return false;
  char text[40];
#ifdef __EMSCRIPTEN__
  // emscripten's libc++ has no to_chars for floating point; printf's %.12g is what it is defined by.
  char* end = text + std::snprintf(text, sizeof text, "%.12g", v);
#else
  char* end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 12).ptr;
#endif
  std::string_view digits(text, static_cast<size_t>(end - text));
  size_t e = digits.find('e');
  if (e == std::string_view::npos) {
    out += digits;
    if (digits.find('.') == std::string_view::npos) out += ".0";
    return true;
  }
  // The exponent without its '+' and leading zeros: 1e15, 1e-5.
  out += digits.substr(0, e + 1);
  size_t at = e + 1;
  if (digits[at] == '-')
    out += digits[at++];
  else if (digits[at] == '+')
    ++at;
  while (at + 1 < digits.size() && digits[at] == '0') ++at;
  out += digits.substr(at);
  return true;
}

// Appends `"key":value` after a comma; nothing for a value the field has not got.
void appendField(std::string& out, const char* key, const eng::Event& e, From from) {
  const size_t mark = out.size();
  out += ",\"";
  out += key;
  out += "\":";
  bool shown = true;
  switch (from) {
    case From::A:
      appendText(out, e.a);
      break;
    case From::B:
      appendText(out, e.b);
      break;
    case From::TypedC:
      if (e.b == "bool")
        out += e.c == "true" ? "true" : "false";
      else if (e.b == "int")
        appendWhole(out, std::strtoll(e.c.c_str(), nullptr, 10));
      else
        appendText(out, e.c);
      break;
    case From::Flag:
      out += e.flag ? "true" : "false";
      break;
    case From::Number:
      shown = appendReal(out, rounded(e.number, 1e-4));
      break;
    case From::Whole:
      appendWhole(out, std::llround(e.number));
      break;
    case From::X:
      shown = appendReal(out, rounded(e.x, 1e-3));
      break;
    case From::Y:
      shown = appendReal(out, rounded(e.y, 1e-3));
      break;
  }
  if (!shown) out.resize(mark);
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
  std::string out = "{\"f\":";
  appendWhole(out, frame);
  const size_t mark = out.size();
  out += ",\"t\":";
  if (!appendReal(out, rounded(seconds, 1e-4))) out.resize(mark);
  out += ",\"ev\":\"";
  out += syntax ? syntax->name : "unknown";
  out += '"';
  for (size_t i = 0; syntax && i < std::size(syntax->fields) && syntax->fields[i].key; ++i)
    appendField(out, syntax->fields[i].key, e, syntax->fields[i].from);
  out += '}';
  return out;
}

namespace {

// Signals after which the pending lines still reach the file (a crash): the crash handler writes them and
// hands the signal on to whoever handled it before (the sanitizers' reports, the default action).
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
std::atomic<TraceWriter*> crashing{nullptr};
struct sigaction previous[std::size(kFatalSignals)];

void writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n <= 0) return;
    data += n;
    size -= static_cast<size_t>(n);
  }
}

}  // namespace

void TraceWriter::onFatalSignal(int sig) {
  if (TraceWriter* writer = crashing.exchange(nullptr)) {
    // No lock: the thread that crashed may hold it. The lines are as far as that thread got.
    std::fflush(nullptr);
    writeAll(writer->fd_, writer->pending_.data(), writer->pending_.size());
  }
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    if (kFatalSignals[i] == sig) sigaction(sig, &previous[i], nullptr);
  raise(sig);
}

void TraceWriter::catchFatalSignals(bool on) {
  if (on) {
    struct sigaction action = {};
    action.sa_handler = &TraceWriter::onFatalSignal;
    sigemptyset(&action.sa_mask);
    crashing = this;
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &action, &previous[i]);
    return;
  }
  TraceWriter* self = this;
  if (!crashing.compare_exchange_strong(self, nullptr)) return;
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &previous[i], nullptr);
}

bool TraceWriter::open(const std::string& file, std::string* copy, std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  copy_ = copy;
  name_ = file == "-" ? "(standard output)" : file;
  failure_.clear();
  pending_.clear();
  if (file.empty()) return true;
  if (file == "-") {
    file_ = stdout;
  } else {
    file_ = std::fopen(file.c_str(), "w");
    if (!file_) {
      *error = "cannot write the trace " + file + ": " + std::strerror(errno);
      return false;
    }
    ownsFile_ = true;
  }
  fd_ = fileno(file_);
  pending_.reserve(kPendingBytes + 4096);
  catchFatalSignals(true);
  return true;
}

void TraceWriter::write(const eng::Event& e, long frame, double seconds) {
  std::string text = traceLine(e, frame, seconds) + "\n";
  std::lock_guard<std::mutex> lock(mutex_);
  if (copy_) *copy_ += text;
  if (!file_ || !failure_.empty()) return;
  pending_ += text;
  if (pending_.size() >= kPendingBytes) flushLocked();
}

void TraceWriter::flush() {
  std::lock_guard<std::mutex> lock(mutex_);
  flushLocked();
}

void TraceWriter::flushLocked() {
  if (!file_ || pending_.empty()) return;
  if (failure_.empty() &&
      (std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size() || std::fflush(file_) != 0))
    failure_ = "cannot write the trace " + name_ + ": " + std::strerror(errno);
  pending_.clear();
}

std::string TraceWriter::failure() {
  std::lock_guard<std::mutex> lock(mutex_);
  return failure_;
}

void TraceWriter::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  flushLocked();
  catchFatalSignals(false);
  if (ownsFile_ && file_ && std::fclose(file_) != 0 && failure_.empty())
    failure_ = "cannot write the trace " + name_ + ": " + std::strerror(errno);
  file_ = nullptr;
  fd_ = -1;
  ownsFile_ = false;
  copy_ = nullptr;
}

}  // namespace host
