package zortest.typed;

// A class whose initialiser throws: found, but never initialised.
public class Broken {
  static int value = Integer.parseInt("not a number");

  public static int get() { return value; }
}
