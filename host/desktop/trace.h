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

// Writes trace lines to a file ("-": standard output) and, when asked, to a string too. Thread-safe.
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
  // Empty while every line reached the file; else "cannot write the trace FILE: reason".
  std::string failure();
  void close();

 private:
  std::mutex mutex_;
  FILE* file_ = nullptr;
  bool ownsFile_ = false;
  std::string name_;
  std::string failure_;
  std::string* copy_ = nullptr;
};

}  // namespace host
