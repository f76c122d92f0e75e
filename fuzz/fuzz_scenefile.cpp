// The scene-file loader and its timeline, fed arbitrary file contents.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/formats/scenefile.h"
#include "engine/formats/timeline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The process id keeps fuzzers running side by side from overwriting each other's file.
  static const std::string path = "/tmp/marketday-fuzz-" + std::to_string(getpid()) + ".csb";
  // The comma expression runs on the first call only and silences the log echo for the whole run.
  static bool quiet = (eng::setLogEcho(false), true);
  (void)quiet;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  eng::Node* root = eng::loadSceneFile(path);
  auto timeline = eng::Timeline::load(path);
  timeline->runOn(root);
  timeline->play("a", true);
  timeline->step(0.5);
  timeline->gotoFrameAndPause(7);
  // The timeline ran on root, so it goes before the drain that can free autoreleased nodes.
  timeline.reset();
  eng::drainAutoreleasePool();
  return 0;
}
