// The engine log (printf-style, one line per call) and the standard error stream. Both are thread-safe and
// observable (Ev::Log, Ev::Stderr). The log also goes to standard output unless silenced.
#pragma once

namespace eng {

enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Android-style tagged line; observed as its text alone.
void logPriority(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Writes to standard error exactly as formatted (the trace keeps it without a trailing newline).
void errorPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
void setLogEcho(bool toStdout);

}  // namespace eng
