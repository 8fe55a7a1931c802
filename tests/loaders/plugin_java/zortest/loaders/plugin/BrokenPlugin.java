package zortest.loaders.plugin;

// A class of the plugin whose initialiser throws.
public class BrokenPlugin {
  static int value = fail();

  static int fail() {
    throw new IllegalStateException("broken plugin class");
  }
}
