package zortest.refl;

/** Private members beside public ones of the same names, and a public static method. */
public class Veiled {
    private long LIMIT;

    // hidden(int) is the better match for an int, but a subclass does not inherit it.
    private void hidden(int v) {}
    public void hidden(long v) {}

    // Not inherited, so it does not stand in the way of Greeter.greet() in VeiledChild.
    private Object greet() { return null; }

    public static void tune(int v) {}
}
