// Scenario files as anyone may write them: the parser takes any bytes and answers commands or one error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/desktop/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::ParseResult result = host::parseScenario(std::string(reinterpret_cast<const char*>(data), size));
  if (result.errorLine != 0 && result.error.empty()) __builtin_trap();  // an error always says why
  for (const host::Command& c : result.commands) {
    if (c.line <= 0) __builtin_trap();
  }
  return 0;
}
