package co.pebblewick.marketday;

/** A Java end that lacks the receiving method: the library must log and send nothing. */
public final class AndroidNDKHelper {
  static {
    System.loadLibrary("marketday_jni_test");
  }

  public static native void CPPNativeCallHandler(String json);

  public static String storeRead(String key) {
    return SharedPreferencesStandIn.read(key);
  }

  public static void storeWrite(String key, String type, String text) {
    SharedPreferencesStandIn.write(key, type, text);
  }
}
