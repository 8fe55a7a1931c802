package zortest.typed;

// Native methods whose bodies call back into Java through typed handles
// (tests/typed/typed_native.cpp). NativeCallsMain loads this class through a
// class loader of its own, so that the library and the handles' classes
// belong to that loader.
public class NativeCalls {
  static native String probeMarker();
  static native int sum(int[] values);
  static native int swallow();

  static int add(int a, int b) { return a + b; }
  static int boom() { throw new IllegalStateException("boom"); }

  // Loads the library and checks each native method; returns what failed,
  // or "" when nothing did.
  public static String run() {
    System.loadLibrary("zortest_typed_native");
    StringBuilder failures = new StringBuilder();
    String marker = probeMarker();
    if (!"fresh".equals(marker)) failures.append("probeMarker: ").append(marker).append("; ");
    int total = sum(new int[] {1, 2, 3, 4});
    if (total != 10) failures.append("sum: ").append(total).append("; ");
    int swallowed = swallow();
    if (swallowed != -1) failures.append("swallow: ").append(swallowed).append("; ");
    return failures.toString();
  }
}
