package zortest.reflfix.init;

/** A class whose static initialiser must never run when it is asked about. */
public class Halts {
    public static int value;

    static {
        Runtime.getRuntime().halt(4);
    }

    public Halts(int value) {}

    public static int touch(int x) {
        return x;
    }
}
