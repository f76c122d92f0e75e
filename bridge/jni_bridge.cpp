// The JNI ends of the bridge, built into the shared library the Java part loads.
#include <jni.h>

#include <mutex>
#include <string>

#include "bridge/Messages.h"
#include "bridge/NDKHelper.h"
#include "engine/java.h"
#include "engine/log.h"

namespace {
JavaVM* gVm = nullptr;
jclass gHelperClass = nullptr;  // global reference, taken where the class loader can see it

// The calling thread's environment; threads met for the first time are attached (as daemons, so they
// never hold up the JVM's exit).
JNIEnv* currentEnv() {
  JNIEnv* env = nullptr;
  if (gVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) return env;
  if (gVm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
  return env;
}

bool clearPendingException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  return true;
}

bool callStatic(const std::string& cls, const std::string& method, const std::string& signature,
                const std::string& arg) {
  JNIEnv* env = currentEnv();
  if (!env || !gHelperClass || cls != msg::javaClass) return false;
  jmethodID id = env->GetStaticMethodID(gHelperClass, method.c_str(), signature.c_str());
  if (clearPendingException(env) || !id) return false;
  jstring text = env->NewStringUTF(arg.c_str());
  if (!text) {
    clearPendingException(env);
    return false;
  }
  env->CallStaticVoidMethod(gHelperClass, id, text);
  bool failed = clearPendingException(env);
  env->DeleteLocalRef(text);
  return !failed;
}
}  // namespace

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  gVm = vm;
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
  jclass local = env->FindClass(msg::javaClass);
  if (local) {
    gHelperClass = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
  } else {
    clearPendingException(env);
    eng::log("bridge: class %s not found when the library was loaded", msg::javaClass);
  }
  eng::setJavaBackend({callStatic});
  return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL Java_co_pebblewick_marketday_AndroidNDKHelper_CPPNativeCallHandler(JNIEnv* env,
                                                                                                   jclass,
                                                                                                   jstring json) {
  if (!json) return;
  const char* text = env->GetStringUTFChars(json, nullptr);
  if (!text) return;
  jsize length = env->GetStringUTFLength(json);
  handleIncomingMessage(text, static_cast<size_t>(length));
  env->ReleaseStringUTFChars(json, text);
}
