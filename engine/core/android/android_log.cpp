/*
 * Hands log lines and error text to Android's logger as plain text, not as a format string, so
 * percent signs survive; elsewhere it compiles to nothing.
 */
#if defined(__ANDROID__)
#include "engine/core/android/android_log.h"

#include <android/log.h>

namespace eng {

// The engine's priorities are Android's numbers.
void AndroidLog::write(LogPriority priority, const char* tag, const std::string& line) {
  __android_log_write(static_cast<int>(priority), tag, line.c_str());
}

void AndroidLog::writeError(const std::string& text) {
  __android_log_write(ANDROID_LOG_ERROR, "stderr", text.c_str());
}

}  // namespace eng
#endif
