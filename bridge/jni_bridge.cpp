// The JNI ends of the bridge, built into the shared library the Java part loads.
#include <jni.h>
#include <pthread.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/Messages.h"
#include "bridge/NDKHelper.h"
#include "bridge/Utf16.h"
#include "engine/core/log.h"
#include "engine/services/java.h"
#include "engine/services/prefs/prefs_store.h"
#include "engine/services/store.h"

namespace {
JavaVM* gVm = nullptr;
jclass gHelperClass = nullptr;  // global reference, taken where the class loader can see it
pthread_key_t gAttachedKey;     // set on threads this library attached; its destructor detaches them
bool gHaveAttachedKey = false;

// A thread must leave the JVM before it ends (the JVM keeps its Java thread object otherwise, and Android
// aborts the process).
void detachAtThreadExit(void*) { gVm->DetachCurrentThread(); }

// The calling thread's environment; threads met for the first time are attached (as daemons, so they
// never hold up the JVM's exit) and detached again when they end.
JNIEnv* currentEnv() {
  JNIEnv* env = nullptr;
  if (gVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) return env;
  if (gVm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
  if (gHaveAttachedKey) pthread_setspecific(gAttachedKey, env);
  return env;
}

bool clearPendingException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  return true;
}

// A Java string of UTF-8 text, or null (with the pending exception cleared) when there is no memory for it.
jstring javaString(JNIEnv* env, const std::string& text) {
  jstring s = env->NewStringUTF(text.c_str());
  if (!s) clearPendingException(env);
  return s;
}

std::optional<std::string> fromJava(JNIEnv* env, jobject value) {
  if (!value) return std::nullopt;
  auto* s = static_cast<jstring>(value);
  const char* chars = env->GetStringUTFChars(s, nullptr);
  std::optional<std::string> out;
  if (chars) out = std::string(chars);
  env->ReleaseStringUTFChars(s, chars);
  env->DeleteLocalRef(value);
  return out;
}

bool returnsString(const std::string& signature) {
  const std::string suffix = ")Ljava/lang/String;";
  return signature.size() >= suffix.size() &&
         signature.compare(signature.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The Java part in the JVM that loaded this library. False when nothing reached Java (class or method
// missing, no memory for a string); a Java method that throws was still reached.
class JvmJava : public eng::JavaBackend {
 public:
  bool callStatic(const std::string& cls, const std::string& method, const std::string& signature,
                  const std::vector<std::string>& args, std::optional<std::string>* result) override {
    JNIEnv* env = currentEnv();
    if (!env || !gHelperClass || cls != msg::javaClass) return false;
    jmethodID id = env->GetStaticMethodID(gHelperClass, method.c_str(), signature.c_str());
    if (clearPendingException(env) || !id) return false;
    std::vector<jvalue> values(args.size());
    bool made = true;
    for (size_t i = 0; i < args.size() && made; ++i)
      made = (values[i].l = javaString(env, args[i])) != nullptr;
    if (made)
      call(env, id, signature, values.data(), result);
    else
      eng::log("bridge: no Java string for a message to %s.%s", cls.c_str(), method.c_str());
    if (made && clearPendingException(env))
      eng::log("bridge: %s.%s threw; exception cleared", cls.c_str(), method.c_str());
    for (jvalue& v : values)
      if (v.l) env->DeleteLocalRef(v.l);
    return made;
  }

 private:
  static void call(JNIEnv* env, jmethodID id, const std::string& signature, const jvalue* values,
                   std::optional<std::string>* result) {
    if (!returnsString(signature)) {
      env->CallStaticVoidMethodA(gHelperClass, id, values);
      return;
    }
    jobject value = env->CallStaticObjectMethodA(gHelperClass, id, values);
    std::optional<std::string> text = env->ExceptionCheck() ? std::nullopt : fromJava(env, value);
    if (result) *result = std::move(text);
  }
};
}  // namespace

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  gVm = vm;
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
  gHaveAttachedKey = gHaveAttachedKey || pthread_key_create(&gAttachedKey, detachAtThreadExit) == 0;
  jclass local = env->FindClass(msg::javaClass);
  if (local) {
    gHelperClass = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
  } else {
    clearPendingException(env);
    eng::log("bridge: class %s not found when the library was loaded", msg::javaClass);
  }
  // The phone's choice of back ends: the Java part in this JVM, and the store in its shared preferences.
  eng::setJavaBackend(std::make_unique<JvmJava>());
  eng::store().setBackend(std::make_unique<eng::PreferencesStore>(msg::javaClass));
  return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL
Java_co_pebblewick_marketday_AndroidNDKHelper_CPPNativeCallHandler(JNIEnv* env, jclass, jstring json) {
  if (!json) return;
  jsize count = env->GetStringLength(json);
  const jchar* units = env->GetStringChars(json, nullptr);
  if (!units) {
    clearPendingException(env);
    eng::log("bridge: no characters of an incoming message (%d units): dropped", static_cast<int>(count));
    return;
  }
  static_assert(sizeof(jchar) == sizeof(char16_t), "a Java char is one UTF-16 unit");
  std::string text = utf8FromUtf16(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(count));
  env->ReleaseStringChars(json, units);
  handleIncomingMessage(text.data(), text.size());
}
