// The headless scenario runner (docs/scenarios.md), usable in-process from tests.
#pragma once

#include <cstdint>
#include <string>

struct RunOptions {
  std::string script;     // scenario file (or empty when `text` is given to runScenarioText)
  std::string trace;      // trace file, "-" = standard output, "" = none
  std::string assetsDir;  // the game's assets ("" = the source tree's, compiled in)
  std::string dataDir;    // data folder (store, writable path, gallery)
  std::string shotsDir;   // where shot / tree write
  uint32_t seed = 1;
  std::string java = "silent";  // "silent" | "sim" | "family"
  std::string record;           // write the input as a scenario here ("" = none)
};

// Launches the game (android_app_init + launch sequence) in this process, runs the scenario and returns the
// exit status of the contract (0, 1 failed expectation, 2 malformed script or options). `traceOut`, when
// given, receives the trace text; `errorOut` what went to standard error from the runner.
int runScenarioFile(const RunOptions& options);
int runScenarioText(const std::string& text, const RunOptions& options, std::string* traceOut = nullptr,
                    std::string* errorOut = nullptr);
