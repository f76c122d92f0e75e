// Native helpers the JVM test calls to look inside the library.
#include <jni.h>

#include <string>
#include <thread>

#include "base/JavaReplies.h"
#include "bridge/NDKHelper.h"
#include "engine/core/ref.h"
#include "engine/services/store.h"

namespace {
// The library is loaded without the game's start hook; the replies are handled as after it.
const bool kRepliesRegistered = (registerJavaReplies(), true);

std::string text(JNIEnv* env, jstring s) {
  const char* chars = env->GetStringUTFChars(s, nullptr);
  std::string out(chars ? chars : "");
  env->ReleaseStringUTFChars(s, chars);
  return out;
}
}  // namespace

extern "C" JNIEXPORT jboolean JNICALL Java_co_pebblewick_marketday_TestHooks_storedBool(JNIEnv* env, jclass,
                                                                                        jstring key) {
  return eng::store().getBool(text(env, key), false) ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT jint JNICALL Java_co_pebblewick_marketday_TestHooks_storedInt(JNIEnv* env, jclass,
                                                                                   jstring key) {
  return eng::store().getInt(text(env, key), -1);
}

extern "C" JNIEXPORT jboolean JNICALL Java_co_pebblewick_marketday_TestHooks_hasKey(JNIEnv* env, jclass,
                                                                                    jstring key) {
  return eng::store().has(text(env, key)) ? JNI_TRUE : JNI_FALSE;
}

// Sends `count` messages from native code within one call (the local reference table must not grow).
extern "C" JNIEXPORT void JNICALL Java_co_pebblewick_marketday_TestHooks_send(JNIEnv* env, jclass,
                                                                              jstring name, jstring bundle,
                                                                              jint count) {
  std::string n = text(env, name);
  std::string b = bundle ? text(env, bundle) : std::string();
  for (jint i = 0; i < count; ++i) {
    SendMessageWithParams(n.c_str(), bundle ? bundleParams(b.c_str()) : nullptr);
    if (i % 1000 == 999) eng::drainAutoreleasePool();
  }
  eng::drainAutoreleasePool();
}

// Sends one message from a thread the JVM has never seen: the bridge must attach it (and detach it when it
// ends).
extern "C" JNIEXPORT void JNICALL Java_co_pebblewick_marketday_TestHooks_sendFromNewThread(JNIEnv* env,
                                                                                           jclass,
                                                                                           jstring name) {
  std::string n = text(env, name);
  std::thread([&n] {
    SendMessageWithParams(n.c_str(), nullptr);
    eng::drainAutoreleasePool();
  }).join();
}
