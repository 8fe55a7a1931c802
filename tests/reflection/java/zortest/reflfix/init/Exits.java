package zortest.reflfix.init;

/** A class whose static initialiser must never run when it is asked about. */
public class Exits {
    public static int value;

    static {
        System.exit(3);
    }

    public Exits(int value) {}

    public static int touch(int x) {
        return x;
    }
}
