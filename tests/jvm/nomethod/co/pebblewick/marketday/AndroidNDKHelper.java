package co.pebblewick.marketday;

/** A Java end that lacks the receiving method: the library must log and send nothing. */
public final class AndroidNDKHelper {
  static {
    System.loadLibrary("marketday_jni_test");
  }

  public static native void CPPNativeCallHandler(String json);
}
