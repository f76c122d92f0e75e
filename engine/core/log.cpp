// The engine log and the standard error stream. Lines are formatted without a lock, written under one lock
// (so lines from several threads never interleave) and observed after the lock is let go (an observer may
// log in turn).
#include "engine/core/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "engine/core/observe.h"
#include "engine/core/seam.h"

namespace eng {
namespace {

std::atomic<bool> echoToStdout{true};

std::mutex& streamMutex() {
  static std::mutex* m = new std::mutex;  // never destroyed: other threads may log during exit
  return *m;
}

// vsnprintf into a small buffer first; a longer line is formatted again at its full length.
std::string vformat(const char* format, va_list args) {
  if (!format) return std::string();
  char small[512];
  va_list again;
  va_copy(again, args);
  int n = vsnprintf(small, sizeof small, format, args);
  if (n < 0) {
    va_end(again);
    return std::string("(log line could not be formatted: ") + format + ")";
  }
  std::string out;
  if (static_cast<size_t>(n) < sizeof small) {
    out.assign(small, static_cast<size_t>(n));
  } else {
    out.resize(static_cast<size_t>(n) + 1);
    vsnprintf(&out[0], out.size(), format, again);
    out.resize(static_cast<size_t>(n));
  }
  va_end(again);
  return out;
}

std::string withoutTrailingNewlines(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

Seam<LogBackend>& logSeam() {
  static auto* seam = new Seam<LogBackend>([]() -> std::unique_ptr<LogBackend> {
    return std::make_unique<StdioLog>();
  });  // never destroyed: other threads may log during exit
  return *seam;
}

void writeLog(LogPriority priority, const char* tag, std::string text) {
  text = withoutTrailingNewlines(std::move(text));
  logSeam().get()->write(priority, tag ? tag : kLogTag, text);
  Event e{};
  e.kind = Ev::Log;
  e.a = std::move(text);
  emit(e);
}

}  // namespace

void log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  writeLog(LogPriority::Debug, kLogTag, std::move(text));
}

void logPriority(LogPriority priority, const char* tag, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  writeLog(priority, tag, std::move(text));
}

void errorPrint(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  logSeam().get()->writeError(text);
  Event e{};
  e.kind = Ev::Stderr;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  e.a = std::move(text);
  emit(e);
}

void StdioLog::write(LogPriority, const char*, const std::string& line) {
  if (!echoToStdout.load()) return;
  std::lock_guard<std::mutex> lock(streamMutex());
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void StdioLog::writeError(const std::string& text) {
  std::lock_guard<std::mutex> lock(streamMutex());
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void setLogBackend(std::unique_ptr<LogBackend> backend) { logSeam().set(std::move(backend)); }

void setLogEcho(bool toStdout) { echoToStdout.store(toStdout); }

}  // namespace eng
