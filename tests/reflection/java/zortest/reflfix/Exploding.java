package zortest.reflfix;

/** A class whose static initialiser always fails: the queries must not initialise it. */
public class Exploding {
    public static int value;

    static {
        if (Boolean.TRUE) {
            throw new IllegalStateException("Exploding is never initialised");
        }
    }

    public Exploding(int value) {}

    public static int touch(int x) {
        return x;
    }
}
