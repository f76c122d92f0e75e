package co.pebblewick.marketday;

/** Looks inside the native library for the test. */
public final class TestHooks {
  public static native boolean storedBool(String key);
  public static native int storedInt(String key);
  public static native boolean hasKey(String key);
  public static native void send(String name, String bundle, int count);
  public static native void sendFromNewThread(String name);
}
