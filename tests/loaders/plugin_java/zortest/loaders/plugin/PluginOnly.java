package zortest.loaders.plugin;

// A class only the plugin's own class loader knows (its jar is on no class
// path); the host gives each loader's copy a marker of its own.
public class PluginOnly {
  public static String marker = "unset";
}
