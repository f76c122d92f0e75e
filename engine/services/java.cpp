// The Java helper: the in-process registry as the null back end, or the back end a host installs.
// Registered methods run outside the lock: a Java method may call back into the library, which may send
// again. Clearing the methods waits for calls other threads have in flight, so that what a method refers to
// can go right after.
#include "engine/services/java.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <tuple>

#include "engine/core/log.h"
#include "engine/core/seam.h"

namespace eng {
namespace {

using MethodKey = std::tuple<std::string, std::string, std::string>;  // class, method, signature

struct Registry {
  std::mutex mutex;
  std::condition_variable idle;
  int calls = 0;  // registered methods running now, on any thread
  std::map<MethodKey, JavaStaticFunction> methods;
};

Registry& registry() {
  static Registry* r = new Registry;  // never destroyed: a JVM thread may call in while the process exits
  return *r;
}

thread_local int callsHere = 0;  // of those, the ones this thread is inside

// Counts one call of a registered method while it runs (taken under the lock, before the lock is let go).
struct InFlight {
  InFlight() { ++callsHere; }
  ~InFlight() {
    --callsHere;
    std::lock_guard<std::mutex> lock(registry().mutex);
    --registry().calls;
    registry().idle.notify_all();
  }
};

class InProcessJava : public JavaBackend {
 public:
  bool callStatic(const std::string& cls, const std::string& method, const std::string& signature,
                  const std::vector<std::string>& args, std::optional<std::string>* result) override {
    JavaStaticFunction fn;
    {
      std::lock_guard<std::mutex> lock(registry().mutex);
      auto it = registry().methods.find(MethodKey(cls, method, signature));
      if (it == registry().methods.end()) return false;
      fn = it->second;
      ++registry().calls;
    }
    InFlight counted;
    std::optional<std::string> value = fn(args);
    if (result) *result = std::move(value);
    return true;
  }
};

Seam<JavaBackend>& javaSeam() {
  static auto* seam = new Seam<JavaBackend>([]() -> std::unique_ptr<JavaBackend> {
    return std::make_unique<InProcessJava>();
  });  // never destroyed, like the registry
  return *seam;
}

}  // namespace

void registerJavaStaticFunction(const std::string& cls, const std::string& method,
                                const std::string& signature, JavaStaticFunction fn) {
  std::lock_guard<std::mutex> lock(registry().mutex);
  registry().methods[MethodKey(cls, method, signature)] = std::move(fn);
}

void registerJavaStaticMethod(const std::string& cls, const std::string& method, const std::string& signature,
                              JavaStaticStringMethod fn) {
  registerJavaStaticFunction(cls, method, signature,
                             [fn = std::move(fn)](const std::vector<std::string>& args) {
                               fn(args.empty() ? std::string() : args[0]);
                               return std::optional<std::string>();
                             });
}

void clearJavaStaticMethods() {
  std::unique_lock<std::mutex> lock(registry().mutex);
  registry().methods.clear();
  registry().idle.wait(lock, [] { return registry().calls == callsHere; });
}

void setJavaBackend(std::unique_ptr<JavaBackend> backend) { javaSeam().set(std::move(backend)); }

bool callStaticStringMethod(const std::string& cls, const std::string& method, const std::string& signature,
                            const std::vector<std::string>& args, std::optional<std::string>* result) {
  if (javaSeam().get()->callStatic(cls, method, signature, args, result)) return true;
  log("Failed to find static method id of %s", (cls + "." + method).c_str());
  return false;
}

bool callStaticVoidMethod(const std::string& cls, const std::string& method, const std::string& signature,
                          const std::string& arg) {
  return callStaticStringMethod(cls, method, signature, {arg}, nullptr);
}

}  // namespace eng
