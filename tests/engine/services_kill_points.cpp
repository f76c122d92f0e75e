// The calls that order a store's files on disk, each counted before it is passed on to the C library.
#include "services_kill_points.h"

#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>

namespace {

// Each wrapper looks up the next function of its name once, passes through countCall(), and then
// forwards its arguments. The armed number, the running count and the sync switch are atomics
// shared by all the wrappers, so calls may come from several threads. While killAt is 0, nothing
// is counted.
std::atomic<int> killAt{0};
std::atomic<int> calls{0};
std::atomic<bool> skipping{false};

void countCall() {
  const int at = killAt.load();
  // fetch_add gives the count before this call: with killAt at 3, the third call finds 2 and dies
  // before its real function runs.
  if (at > 0 && calls.fetch_add(1) + 1 >= at) raise(SIGKILL);
}

template <typename Function>
Function next(const char* name) {
  // RTLD_NEXT searches past this binary; an ordinary lookup could return the wrapper itself and
  // recurse.
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

namespace kill_points {

void killBeforeCall(int n) {
  // Reset before arming, so that earlier calls do not count towards n.
  calls.store(0);
  killAt.store(n);
}

void skipSyncs(bool on) { skipping.store(on); }

}  // namespace kill_points

extern "C" {

int link(const char* from, const char* to) noexcept {
  static auto real = next<int (*)(const char*, const char*)>("link");
  countCall();
  return real(from, to);
}

int rename(const char* from, const char* to) noexcept {
  static auto real = next<int (*)(const char*, const char*)>("rename");
  countCall();
  return real(from, to);
}

int unlink(const char* path) noexcept {
  static auto real = next<int (*)(const char*)>("unlink");
  countCall();
  return real(path);
}

int fsync(int fd) {
  static auto real = next<int (*)(int)>("fsync");
  countCall();
  return skipping.load() ? 0 : real(fd);
}

int fdatasync(int fd) {
  static auto real = next<int (*)(int)>("fdatasync");
  countCall();
  return skipping.load() ? 0 : real(fd);
}

}  // extern "C"
