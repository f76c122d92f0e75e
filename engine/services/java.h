// The Java helper: calls a static Java method found by class, name and signature, whose arguments are all
// strings and which returns nothing or a String. Back ends: the null one, methods registered in-process
// (hosts and tests play the Java part), and a real JVM (the shared library installs it when a JVM loads it,
// bridge/jni_bridge.cpp).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class JavaBackend {
 public:
  virtual ~JavaBackend() = default;
  // Calls cls.method(args...). A method returning a String hands its value to *result (nullopt for a Java
  // null); result may be null for a void method. False when the class or method cannot be found.
  virtual bool callStatic(const std::string& cls, const std::string& method, const std::string& signature,
                          const std::vector<std::string>& args, std::optional<std::string>* result) = 0;
};

// The null back end: the in-process Java part, empty until methods are registered. Thread-safe; methods are
// called without any lock held.
using JavaStaticStringMethod = std::function<void(const std::string&)>;
using JavaStaticFunction = std::function<std::optional<std::string>(const std::vector<std::string>&)>;
// Class "a/b/C", method, signature "(Ljava/lang/String;)V"; registering the same three again replaces it.
void registerJavaStaticMethod(const std::string& cls, const std::string& method, const std::string& signature,
                              JavaStaticStringMethod fn);
void registerJavaStaticFunction(const std::string& cls, const std::string& method,
                                const std::string& signature, JavaStaticFunction fn);
// Forgets every registered method, once calls other threads have in flight have returned.
void clearJavaStaticMethods();

void setJavaBackend(std::unique_ptr<JavaBackend> backend);  // nullptr: the in-process one

// Return false, and log "Failed to find static method id of %s" (class.method), when not found.
bool callStaticVoidMethod(const std::string& cls, const std::string& method, const std::string& signature,
                          const std::string& arg);
bool callStaticStringMethod(const std::string& cls, const std::string& method, const std::string& signature,
                            const std::vector<std::string>& args, std::optional<std::string>* result);

}  // namespace eng
