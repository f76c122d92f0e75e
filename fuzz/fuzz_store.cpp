// The stored-key file, fed arbitrary bytes: opening it must read what it can, move aside what SQLite calls
// damaged, and leave a store that takes writes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = "/tmp/marketday-fuzz-store-" + std::to_string(getpid());
  static const std::string file = dir + "/store.sqlite";
  static bool ready = (eng::setLogEcho(false), eng::makeDirectories(dir), true);
  (void)ready;
  for (const char* suffix : {"", "-wal", "-shm", ".broken-1", ".broken-1-wal", ".broken-1-shm"})
    std::remove((file + suffix).c_str());
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  eng::store().clearForTests();
  eng::store().open(dir);
  eng::store().getInt("adData", 0);
  eng::store().getString("rulesMetaResponce", "NULL");
  eng::store().setBool("scaleY", true);
  eng::store().close();
  return 0;
}
