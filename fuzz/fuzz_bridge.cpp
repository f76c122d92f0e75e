// The bridge's incoming message, as the Java part would send it.
#include <cstddef>
#include <cstdint>

#include "base/JavaReplies.h"
#include "bridge/NDKHelper.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (eng::setLogEcho(false), registerJavaReplies(), true);
  (void)ready;
  handleIncomingMessage(reinterpret_cast<const char*>(data), size);
  eng::drainAutoreleasePool();
  return 0;
}
