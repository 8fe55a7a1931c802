package zortest.loaders.plugin;

// The plugin: loads its native library (tests/loaders/plugin.cpp) from its
// own class loader and reports what the library's threads found.
public class Plugin {
  // What a thread that native code attached finds on its first use of the
  // typed handles and of cJBJNI::FindClass: "<PluginOnly marker>,<LoaderProbe
  // marker>,<whether FindClass found the handle's class>". `scope`: attached
  // by a cJBThreadScope instead of AttachCurrentThread.
  static native String onAttachedThread(boolean scope);

  public static String run(String library) {
    System.loadLibrary(library);
    return onAttachedThread(false) + ";" + onAttachedThread(true);
  }
}
