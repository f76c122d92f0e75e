// The engine log (printf-style, one line per call) and the standard error stream. Both are thread-safe and
// observable (Ev::Log, Ev::Stderr). Where the lines go is the back end's: standard output and standard error
// (the default; the log's echo can be silenced), nowhere (the null one), or the phone's log, which keeps each
// line's priority and tag (engine/core/android/android_log.cpp).
#pragma once

#include <memory>
#include <string>

namespace eng {

enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };
constexpr const char* kLogTag = "marketday";  // the tag of log() lines

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Android-style tagged line; observed as its text alone.
void logPriority(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Writes to standard error exactly as formatted (the trace keeps it without a trailing newline).
void errorPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

class LogBackend {
 public:
  virtual ~LogBackend() = default;
  virtual void write(LogPriority priority, const char* tag, const std::string& line) = 0;  // no newline
  virtual void writeError(const std::string& text) = 0;  // exactly as formatted
};

// Log lines on standard output (unless silenced by setLogEcho), errors on standard error.
class StdioLog : public LogBackend {
 public:
  void write(LogPriority priority, const char* tag, const std::string& line) override;
  void writeError(const std::string& text) override;
};

class NullLog : public LogBackend {
 public:
  void write(LogPriority, const char*, const std::string&) override {}
  void writeError(const std::string&) override {}
};

void setLogBackend(std::unique_ptr<LogBackend> backend);  // nullptr: the null back end
// The default back end is StdioLog; this silences (or restores) its log lines.
void setLogEcho(bool toStdout);

}  // namespace eng
