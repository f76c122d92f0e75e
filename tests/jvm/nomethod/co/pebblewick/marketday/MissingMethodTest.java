package co.pebblewick.marketday;

/** Sending without a receiving method is logged by the library and nothing else happens. */
public final class MissingMethodTest {
  public static void main(String[] args) {
    AndroidNDKHelper.CPPNativeCallHandler("{\"calling_method_name\":\"returnFromBanner\",\"calling_method_params\":{\"bundleid\":\"40\"}}");
    TestHooks.send("showAd", null, 3);
    boolean ok = TestHooks.storedInt("adData") == 40;
    System.out.println((ok ? "ok   " : "FAIL ") + "the incoming message is still handled");
    if (!ok) System.exit(1);
  }
}
