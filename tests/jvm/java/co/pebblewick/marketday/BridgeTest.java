package co.pebblewick.marketday;

import java.util.ArrayList;
import java.util.List;

/** Messages from several Java threads at once, and messages the library sends back. */
public final class BridgeTest {
  static int failures = 0;

  static void check(boolean ok, String what) {
    System.out.println((ok ? "ok   " : "FAIL ") + what);
    if (!ok) failures++;
  }

  static String message(String name, String bundle) {
    return "{\"calling_method_name\":\"" + name + "\",\"calling_method_params\":{\"bundleid\":\"" + bundle + "\"}}";
  }

  public static void main(String[] args) throws Exception {
    String[] incoming = {
      message("returnFromUnity", "12"), message("returnFromUnity", "7"), message("returnFromUnity", "10"),
      message("returnFromUnity", "0"), message("returnFromBanner", "150"), message("somethingElse", "1"),
    };
    List<Thread> threads = new ArrayList<>();
    for (int t = 0; t < 8; t++) {
      final String text = incoming[t % incoming.length];
      Thread thread = new Thread(() -> {
        for (int i = 0; i < 200; i++) AndroidNDKHelper.CPPNativeCallHandler(text);
      });
      threads.add(thread);
      thread.start();
    }
    for (Thread thread : threads) thread.join();

    check(TestHooks.storedBool("video12Viewed"), "returnFromUnity 12 sets video12Viewed");
    check(TestHooks.storedBool("video10Viewed"), "returnFromUnity 10 sets video10Viewed");
    check(!TestHooks.hasKey("video7Viewed"), "returnFromUnity 7 writes no key");
    check(TestHooks.storedBool("unityAdLoaded"), "returnFromUnity 0 sets unityAdLoaded");
    check(TestHooks.storedInt("adData") == 150, "returnFromBanner stores adData 150");
    check(TestHooks.storedBool("scaleY"), "returnFromBanner sets scaleY");
    List<String> got = AndroidNDKHelper.snapshot();
    check(got.contains("{\"calling_method_name\":\"hideAd\"}"), "hideAd comes back to Java");

    // The store is the shared preferences: the library writes typed values there, and reads what Java wrote.
    check(Boolean.TRUE.equals(SharedPreferencesStandIn.values.get("video12Viewed")), "video12Viewed is a Java boolean");
    check(Integer.valueOf(150).equals(SharedPreferencesStandIn.values.get("adData")), "adData is a Java integer");
    AndroidNDKHelper.storeWrite("soundState", "bool", "true");
    check(TestHooks.storedBool("soundState"), "a key the Java part wrote is read by the library");
    SharedPreferencesStandIn.values.put("adData", 90);
    check(TestHooks.storedInt("adData") == 90, "a key the Java part changed is read anew");

    // Characters outside the Basic Multilingual Plane are surrogate pairs in Java; a lone surrogate becomes
    // U+FFFD; size and depth are the parser's business. Each message is handled as any other.
    String unity = "{\"calling_method_name\":\"returnFromUnity\",\"calling_method_params\":{\"bundleid\":\"";
    String[][] texts = {
      {"13", unity + "13\uD83C\uDF4E\"},\"note\":\"\uD83C\uDF4E apple\"}", "a message holding an emoji"},
      {"20", unity + "20\"},\"note\":\"\uD83C-\uDF4E\"}", "a message holding lone surrogates"},
      {"21", unity + "21\"},\"pad\":\"" + "x".repeat(70000) + "\"}", "a message of 70 KB"},
      {"22", unity + "22\"},\"d\":" + "[".repeat(40) + "]".repeat(40) + "}", "a message 40 levels deep"},
    };
    for (String[] t : texts) {
      AndroidNDKHelper.CPPNativeCallHandler(t[1]);
      check(TestHooks.storedBool("video" + t[0] + "Viewed"), t[2] + " is handled");
    }

    AndroidNDKHelper.received.clear();
    TestHooks.send("loadAdMobInterstitial", "loadADMob", 1);
    TestHooks.send("showAd", null, 1);
    got = AndroidNDKHelper.snapshot();
    check(got.size() == 2
        && got.get(0).equals("{\"calling_method_name\":\"loadAdMobInterstitial\",\"calling_method_params\":{\"bundleid\":\"loadADMob\"}}")
        && got.get(1).equals("{\"calling_method_name\":\"showAd\"}"), "outgoing text is exact: " + got);

    AndroidNDKHelper.received.clear();
    int threadsBefore = Thread.getAllStackTraces().size();
    for (int i = 0; i < 20; i++) TestHooks.sendFromNewThread("showAd");
    got = AndroidNDKHelper.snapshot();
    check(got.size() == 20 && got.get(19).equals("{\"calling_method_name\":\"showAd\"}"),
        "a native thread the JVM has not seen reaches Java: " + got.size());
    int threadsAfter = Thread.getAllStackTraces().size();
    check(threadsAfter <= threadsBefore, "threads the bridge attached are gone when they end: " + threadsBefore
        + " before, " + threadsAfter + " after");

    AndroidNDKHelper.received.clear();
    TestHooks.send("throwInJava", null, 1);
    TestHooks.send("showAd", null, 1);
    got = AndroidNDKHelper.snapshot();
    check(got.size() == 2 && got.get(1).equals("{\"calling_method_name\":\"showAd\"}"),
        "a receiver that throws leaves no exception behind: " + got);

    AndroidNDKHelper.recording = false;
    int before = AndroidNDKHelper.count;
    TestHooks.send("showAd", null, 100000);
    check(AndroidNDKHelper.count - before == 100000, "100000 messages from one native call");

    if (failures > 0) System.exit(1);
  }
}
