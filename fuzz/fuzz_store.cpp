// The stored-key file, fed arbitrary bytes: opening it must read what it can, move aside what SQLite calls
// damaged, and leave a store that takes writes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/services/files.h"
#include "engine/services/store.h"

namespace {

// In memory when it can be: every write of the store is synced to the disk.
const std::string& folder() {
  static const std::string dir = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                 "/marketday-fuzz-store-" + std::to_string(getpid());
  return dir;
}

void removeFiles() {
  for (const char* suffix : {"", "-wal", "-shm", ".broken-1", ".broken-1-wal", ".broken-1-shm"})
    std::remove((folder() + "/store.sqlite" + suffix).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = folder();
  static const std::string file = dir + "/store.sqlite";
  static bool ready = (eng::setLogEcho(false), eng::makeDirectories(dir), std::atexit([] {
                         removeFiles();
                         rmdir(folder().c_str());
                       }),
                       true);
  (void)ready;
  removeFiles();
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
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
