package zortest.reflfix.init;

/** A class whose static initialiser must never run when it is asked about. */
public class Throws {
    public static int value;

    static {
        if (Boolean.TRUE) { throw new IllegalStateException("Throws ran its initialiser"); }
    }

    public Throws(int value) {}

    public static int touch(int x) {
        return x;
    }
}
