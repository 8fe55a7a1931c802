package zortest.reflfix.init;

/** A class whose static initialiser must never run when it is asked about. */
public class Loops {
    public static int value;

    static {
        while (Boolean.TRUE) { Thread.yield(); }
    }

    public Loops(int value) {}

    public static int touch(int x) {
        return x;
    }
}
