// The Java helper: calls a static Java method with one string argument, found by class, name and signature.
// Back ends: methods registered in-process (hosts and tests play the Java part), or a real JVM (the shared
// library for Android and the JVM test host installs it when it is loaded).
#pragma once

#include <functional>
#include <string>

namespace eng {

using JavaStaticStringMethod = std::function<void(const std::string&)>;

// In-process Java part: registers class "a/b/C", method, signature "(Ljava/lang/String;)V"; registering
// the same three again replaces the method. Thread-safe; methods are called without any lock held.
void registerJavaStaticMethod(const std::string& cls, const std::string& method, const std::string& signature,
                              JavaStaticStringMethod fn);
void clearJavaStaticMethods();

// Real JVM path: when set, lookups and calls go through it instead of the registry.
struct JavaBackend {
  std::function<bool(const std::string& cls, const std::string& method, const std::string& signature,
                     const std::string& arg)>
      callStatic;  // returns false when the class or method cannot be found
};
void setJavaBackend(JavaBackend backend);  // an empty callStatic: back to the registry

// Returns false, and logs "Failed to find static method id of %s" (class.method), when not found.
bool callStaticVoidMethod(const std::string& cls, const std::string& method, const std::string& signature,
                          const std::string& arg);

}  // namespace eng
