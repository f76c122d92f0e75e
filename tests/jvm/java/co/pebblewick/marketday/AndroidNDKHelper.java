package co.pebblewick.marketday;

import java.util.ArrayList;
import java.util.List;

/** The Java end of the bridge as the app has it, recording what the library sends. */
public final class AndroidNDKHelper {
  static {
    System.loadLibrary("marketday_jni_test");
  }

  public static final List<String> received = new ArrayList<>();
  public static int count = 0;
  public static boolean recording = true;

  public static native void CPPNativeCallHandler(String json);

  public static synchronized void RecieveCppMessage(String json) {
    count++;
    if (recording) received.add(json);
    // A receiver that fails must not leave an exception pending in the library's thread.
    if (json.contains("\"throwInJava\"")) throw new IllegalStateException("test receiver throws");
  }

  // The library's store on the phone: the application's shared preferences.
  public static String storeRead(String key) {
    return SharedPreferencesStandIn.read(key);
  }

  public static void storeWrite(String key, String type, String text) {
    SharedPreferencesStandIn.write(key, type, text);
  }

  public static void storeClear() {
    SharedPreferencesStandIn.clear();
  }

  static synchronized List<String> snapshot() {
    return new ArrayList<>(received);
  }
}
