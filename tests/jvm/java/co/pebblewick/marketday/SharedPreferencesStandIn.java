package co.pebblewick.marketday;

import java.util.HashMap;
import java.util.Map;

/**
 * The application's shared preferences, typed as SharedPreferences keeps them (Boolean, Integer, String).
 * The Java part reads and writes them too.
 */
public final class SharedPreferencesStandIn {
  public static final Map<String, Object> values = new HashMap<>();

  static String read(String key) {
    synchronized (values) {
      Object value = values.get(key);
      if (value instanceof Boolean) return "bool:" + value;
      if (value instanceof Integer) return "int:" + value;
      if (value instanceof String) return "string:" + value;
      return null;
    }
  }

  static void write(String key, String type, String text) {
    synchronized (values) {
      if (type.equals("bool")) values.put(key, Boolean.valueOf(text));
      else if (type.equals("int")) values.put(key, Integer.valueOf(text));
      else values.put(key, text);
    }
  }

  static void clear() {
    synchronized (values) {
      values.clear();
    }
  }
}
