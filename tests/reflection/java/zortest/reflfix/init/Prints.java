package zortest.reflfix.init;

/** A class whose static initialiser must never run when it is asked about. */
public class Prints {
    public static int value;

    static {
        System.out.println("Prints ran its initialiser"); System.err.println("Prints ran its initialiser");
    }

    public Prints(int value) {}

    public static int touch(int x) {
        return x;
    }
}
