package zortest.typed;

import java.net.URL;
import java.net.URLClassLoader;

// Runs NativeCalls.run() in a class loader of its own (the fixture jar, no
// parent but the bootstrap loader), after giving this loader's LoaderProbe
// another marker. Prints "typed native ok" when every check passed.
public final class NativeCallsMain {
  private NativeCallsMain() {}

  public static void main(String[] args) throws Exception {
    LoaderProbe.marker = "application loader";
    URL jar = NativeCallsMain.class.getProtectionDomain().getCodeSource().getLocation();
    try (URLClassLoader loader = new URLClassLoader(new URL[] {jar}, null)) {
      Class<?> calls = Class.forName("zortest.typed.NativeCalls", true, loader);
      String failures = (String) calls.getMethod("run").invoke(null);
      if (!failures.isEmpty()) {
        System.out.println("FAIL " + failures);
        System.exit(1);
      }
    }
    System.out.println("typed native ok");
  }
}
