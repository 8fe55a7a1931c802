package zortest.loaders;

import java.lang.ref.WeakReference;
import java.lang.reflect.Field;
import java.net.URL;
import java.net.URLClassLoader;

// Loads the plugin (its jar and the fixture jar, in a class loader whose
// parent is the bootstrap loader) and its native library, in turn from new
// loaders: each run must see its own loader's classes on the threads the
// library attaches, and each loader, once dropped, must be collected and its
// library unloaded, so that the next loader can load the library again.
// Arguments: the plugin jar, then the native libraries to load, one per run.
// Prints "plugin loaders ok" when every check passed.
public final class PluginHost {
  private PluginHost() {}

  static volatile int unloads = 0;

  // Called by the plugin library's JNI_OnUnload.
  public static void unloaded() {
    unloads++;
  }

  public static void main(String[] args) throws Exception {
    URL pluginJar = new java.io.File(args[0]).toURI().toURL();
    URL fixtures = PluginHost.class.getProtectionDomain().getCodeSource().getLocation();
    zortest.typed.LoaderProbe.marker = "application loader";
    for (int run = 1; run < args.length; ++run) {
      String library = args[run];
      WeakReference<ClassLoader> dropped = runOnce(pluginJar, fixtures, library, run);
      // The loader is gone once nothing holds it: then the library's
      // JNI_OnUnload runs, and the library may be loaded again.
      int before = run - 1;
      long deadline = System.currentTimeMillis() + 30000;
      while ((dropped.get() != null || unloads == before) && System.currentTimeMillis() < deadline) {
        System.gc();
        Thread.sleep(20);
      }
      if (dropped.get() != null) fail("the class loader of run " + run + " was never collected");
      if (unloads == before) fail("the library of run " + run + " was never unloaded");
    }
    System.out.println("plugin loaders ok");
  }

  static WeakReference<ClassLoader> runOnce(URL pluginJar, URL fixtures, String library, int run)
      throws Exception {
    URLClassLoader loader = new URLClassLoader(new URL[] {pluginJar, fixtures}, null);
    String marker = "loader " + run;
    Class<?> only = Class.forName("zortest.loaders.plugin.PluginOnly", true, loader);
    only.getField("marker").set(null, marker);
    Class<?> plugin = Class.forName("zortest.loaders.plugin.Plugin", true, loader);
    String expected = marker + ",fresh,same";
    String answer = null;
    // The previous run's library leaves the VM's list of loaded libraries
    // just after its JNI_OnUnload.
    for (int attempt = 0; answer == null; ++attempt) {
      try {
        answer = (String) plugin.getMethod("run", String.class).invoke(null, library);
      } catch (java.lang.reflect.InvocationTargetException e) {
        if (!(e.getCause() instanceof UnsatisfiedLinkError) || attempt >= 100) {
          fail("run " + run + " (" + library + "): " + e.getCause());
        }
        Thread.sleep(20);
      }
    }
    if (!answer.equals(expected + ";" + expected)) {
      fail("run " + run + " (" + library + "): " + answer + ", expected " + expected + " twice");
    }
    loader.close();
    return new WeakReference<>(loader);
  }

  static void fail(String what) {
    System.out.println("FAIL " + what);
    System.exit(1);
  }
}
