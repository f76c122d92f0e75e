// The trace: every observed event as one JSON line {"f":frame,"t":seconds,"ev":kind,...} (docs/scenarios.md).
#pragma once

#include <jansson.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "engine/core/observe.h"

namespace host {

// A JSON string of arbitrary bytes: invalid UTF-8 sequences become U+FFFD rather than failing.
json_t* textValue(const std::string& s);

// The compact JSON text of one event, without the line break.
std::string traceLine(const eng::Event& e, long frame, double seconds);

// Writes trace lines to a file ("-": standard output) and, when asked, to a string too. Thread-safe. Lines
// are written in blocks, and at flush() and close(); a crash writes what is pending before the process goes.
class TraceWriter {
 public:
  TraceWriter() = default;
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;
  ~TraceWriter() { close(); }
  // False (with the reason in `error`) when the file cannot be created.
  bool open(const std::string& file, std::string* copy, std::string* error);
  // A line that cannot be written to the file stops the file's writing (the copy goes on): see failure().
  void write(const eng::Event& e, long frame, double seconds);
  // Writes the pending lines now (a window flushes at every frame, for whoever follows the file).
  void flush();
  // Empty while every line reached the file; else "cannot write the trace FILE: reason".
  std::string failure();
  void close();

 private:
  static constexpr size_t kPendingBytes = 64 * 1024;
  static void onFatalSignal(int sig);
  void catchFatalSignals(bool on);
  void flushLocked();

  std::mutex mutex_;
  FILE* file_ = nullptr;
  int fd_ = -1;
  bool ownsFile_ = false;
  std::string name_;
  std::string failure_;
  std::string pending_;
  std::string* copy_ = nullptr;
};

}  // namespace host
