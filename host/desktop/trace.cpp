#include "host/desktop/trace.h"

#include <jansson.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

// Where a field of a trace line takes its value from.
enum class From { A, B, TypedC, Flag, Number, Whole, X, Y };

struct Field {
  const char* key;
  From from;
};

struct EventSyntax {
  eng::Ev kind;
  const char* name;
  Field fields[4];
};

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

// The line is written by hand rather than built as a JSON document: an event costs a few appends instead of
// an object, its values and a dump. The text is what jansson's compact dump gives (the outside checks and
// the determinism test compare traces byte for byte): reals as "%.12g" with ".0" when that reads as a
// whole number and no '+' or leading zeros in an exponent, and a field whose number is not finite left out.

// Strict UTF-8, as jansson checks it: no overlong forms, surrogates or code points above U+10FFFF.
bool validUtf8(const std::string& s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const unsigned char* end = p + s.size();
  while (p < end) {
    const unsigned char u = *p;
    const int length = u < 0x80                 ? 1
                       : u >= 0xC2 && u <= 0xDF ? 2
                       : u >= 0xE0 && u <= 0xEF ? 3
                       : u >= 0xF0 && u <= 0xF4 ? 4
                                                : 0;
    if (length == 0 || end - p < length) return false;
    uint32_t code = length == 1 ? u : u & (0x3F >> (length - 1));
    for (int i = 1; i < length; ++i) {
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
      code = code << 6 | (p[i] & 0x3F);
    }
    static const uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code < kLeast[length]) return false;
    p += length;
  }
  return true;
}

// A JSON string; invalid UTF-8 is kept as ASCII with every other byte as U+FFFD (see textValue).
void appendText(std::string* out, const std::string& s) {
  const bool valid = validUtf8(s);
  *out += '"';
  for (unsigned char c : s) {
    if (c >= 0x80) {
      if (valid)
        *out += static_cast<char>(c);
      else
        *out += "\xEF\xBF\xBD";
      continue;
    }
    static const char kShort[] = {'b', 't', 'n', 0, 'f', 'r'};  // \b \t \n (\v) \f \r
    if (c == '"' || c == '\\') {
      *out += '\\';
      *out += static_cast<char>(c);
    } else if (c >= 0x08 && c <= 0x0D && kShort[c - 0x08]) {
      *out += '\\';
      *out += kShort[c - 0x08];
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
      *out += escaped;
    } else {
      *out += static_cast<char>(c);
    }
  }
  *out += '"';
}

void appendWhole(std::string* out, long long v) {
  char text[24];
  const int n = std::snprintf(text, sizeof text, "%lld", v);
  out->append(text, static_cast<size_t>(n));
}

// False (nothing appended) for a number that is not finite.
bool appendReal(std::string* out, double v) {
  if (!std::isfinite(v)) return false;
  char text[40];
  int n = std::snprintf(text, sizeof text, "%.12g", v);
  char* exponent = std::strchr(text, 'e');
  if (!exponent && !std::strchr(text, '.')) {
    text[n++] = '.';
    text[n++] = '0';
    text[n] = 0;
  }
  if (exponent) {  // e+07 -> e7, e-07 -> e-7
    char* digits = exponent + 1 + (exponent[1] == '-');
    char* from = exponent + 1;
    while (*from == '+' || *from == '-') ++from;
    while (*from == '0' && from[1]) ++from;
    std::memmove(digits, from, std::strlen(from) + 1);
    n = static_cast<int>(std::strlen(text));
  }
  out->append(text, static_cast<size_t>(n));
  return true;
}

void appendBool(std::string* out, bool v) { *out += v ? "true" : "false"; }

// The value of a field after its key; false when it has none (the field is left out).
bool appendValue(std::string* out, const eng::Event& e, From from) {
  switch (from) {
    case From::A:
      appendText(out, e.a);
      return true;
    case From::B:
      appendText(out, e.b);
      return true;
    case From::TypedC:
      if (e.b == "bool")
        appendBool(out, e.c == "true");
      else if (e.b == "int")
        appendWhole(out, std::strtoll(e.c.c_str(), nullptr, 10));
      else
        appendText(out, e.c);
      return true;
    case From::Flag:
      appendBool(out, e.flag);
      return true;
    case From::Number:
      return appendReal(out, rounded(e.number, 1e-4));
    case From::Whole:
      appendWhole(out, std::llround(e.number));
      return true;
    case From::X:
      return appendReal(out, rounded(e.x, 1e-3));
    case From::Y:
      return appendReal(out, rounded(e.y, 1e-3));
  }
  return false;
}

// `"key":value`, after a comma unless it is the first field.
template <typename Append>
void appendField(std::string* out, const char* key, Append value) {
  const size_t before = out->size();
  if (out->size() > 1) *out += ',';
  *out += '"';
  *out += key;
  *out += "\":";
  if (!value()) out->resize(before);
}

const EventSyntax* syntaxOf(eng::Ev kind) {
  for (const EventSyntax& s : kEvents)
    if (s.kind == kind) return &s;
  return nullptr;
}

}  // namespace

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
  std::string out;
  out.reserve(128);
  out += '{';
  appendField(&out, "f", [&] {
    appendWhole(&out, frame);
    return true;
  });
  appendField(&out, "t", [&] { return appendReal(&out, rounded(seconds, 1e-4)); });
  appendField(&out, "ev", [&] {
    appendText(&out, syntax ? syntax->name : "unknown");
    return true;
  });
  if (syntax) {
    for (const Field& field : syntax->fields) {
      if (!field.key) break;
      appendField(&out, field.key, [&] { return appendValue(&out, e, field.from); });
    }
  }
  out += '}';
  return out;
}

bool TraceWriter::open(const std::string& file, std::string* copy, std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  copy_ = copy;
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
  ownsFile_ = true;
  return true;
}

void TraceWriter::write(const eng::Event& e, long frame, double seconds) {
  std::string text = traceLine(e, frame, seconds) + "\n";
  std::lock_guard<std::mutex> lock(mutex_);
  if (copy_) *copy_ += text;
  if (!file_) return;
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fflush(file_);  // a trace is most useful exactly when the run ends badly
}

void TraceWriter::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (ownsFile_ && file_) std::fclose(file_);
  file_ = nullptr;
  ownsFile_ = false;
  copy_ = nullptr;
}

}  // namespace host
