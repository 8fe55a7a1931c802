package zortest.typed;

// Each class loader that defines this class has its own marker: the native
// test tells by it which loader's class a typed handle found.
public class LoaderProbe {
  public static String marker = "fresh";
}
