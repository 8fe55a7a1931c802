package zortest.refl;

/** Records whether BrokenInit's static initialiser ran. */
public final class InitProbe {
    private InitProbe() {}

    public static boolean brokenInitRan;

    static void fail() {
        throw new IllegalStateException("BrokenInit must not be initialised");
    }
}
