// The phone's log back end: every line goes to the Android log with its priority and tag; standard error
// text goes there too, at error priority under the tag "stderr" (an app's standard error is lost on Android).
// Built only for Android (there is no liblog elsewhere).
#pragma once

#include "engine/core/log.h"

namespace eng {

class AndroidLog : public LogBackend {
 public:
  void write(LogPriority priority, const char* tag, const std::string& line) override;
  void writeError(const std::string& text) override;
};

}  // namespace eng
