// The Java helper: static methods registered in-process, or a real JVM back end when one is installed.
// Calls run outside the lock: a Java method may call back into the library, which may send again. Clearing
// the methods waits for calls other threads have in flight, so that what a method refers to can go right
// after.
#include "engine/services/java.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <tuple>

#include "engine/core/log.h"

namespace eng {
namespace {

using MethodKey = std::tuple<std::string, std::string, std::string>;  // class, method, signature

struct Java {
  std::mutex mutex;
  std::condition_variable idle;
  int calls = 0;  // registered methods running now, on any thread
  std::map<MethodKey, JavaStaticStringMethod> methods;
  JavaBackend backend;
};

Java& java() {
  static Java* j = new Java;  // never destroyed: a JVM thread may call in while the process exits
  return *j;
}

thread_local int callsHere = 0;  // of those, the ones this thread is inside

// Counts one call of a registered method while it runs (taken under the lock, before the lock is let go).
struct InFlight {
  InFlight() { ++callsHere; }
  ~InFlight() {
    --callsHere;
    std::lock_guard<std::mutex> lock(java().mutex);
    --java().calls;
    java().idle.notify_all();
  }
};

}  // namespace

void registerJavaStaticMethod(const std::string& cls, const std::string& method, const std::string& signature,
                              JavaStaticStringMethod fn) {
  std::lock_guard<std::mutex> lock(java().mutex);
  java().methods[MethodKey(cls, method, signature)] = std::move(fn);
}

void clearJavaStaticMethods() {
  std::unique_lock<std::mutex> lock(java().mutex);
  java().methods.clear();
  java().idle.wait(lock, [] { return java().calls == callsHere; });
}

void setJavaBackend(JavaBackend backend) {
  std::lock_guard<std::mutex> lock(java().mutex);
  java().backend = std::move(backend);
}

bool callStaticVoidMethod(const std::string& cls, const std::string& method, const std::string& signature,
                          const std::string& arg) {
  JavaBackend backend;
  JavaStaticStringMethod fn;
  {
    std::lock_guard<std::mutex> lock(java().mutex);
    backend = java().backend;
    auto it = java().methods.find(MethodKey(cls, method, signature));
    if (it != java().methods.end()) fn = it->second;
    if (fn && !backend.callStatic) ++java().calls;
  }
  bool found = backend.callStatic ? backend.callStatic(cls, method, signature, arg) : static_cast<bool>(fn);
  if (!found) {
    log("Failed to find static method id of %s", (cls + "." + method).c_str());
    return false;
  }
  if (backend.callStatic) return true;
  InFlight counted;
  fn(arg);
  return true;
}

}  // namespace eng
