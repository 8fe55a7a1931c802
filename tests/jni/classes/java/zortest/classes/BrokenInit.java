package zortest.classes;

/**
 * Classes whose static initialiser throws. Each can fail its initialisation only
 * once per VM (later uses give NoClassDefFoundError), so every test that needs
 * ExceptionInInitializerError has its own class; {@link #uninitialized} hands
 * one out without initialising it.
 */
public final class BrokenInit {
    private BrokenInit() {}

    static int fail() {
        throw new IllegalStateException("broken static initialiser");
    }

    public static Class<?> uninitialized(String name) throws ClassNotFoundException {
        return Class.forName(name, false, BrokenInit.class.getClassLoader());
    }

    /** For a static method lookup. */
    public static final class ForMethod {
        static final int VALUE = fail();

        public static int value() {
            return VALUE;
        }
    }

    /** For a static field lookup. */
    public static final class ForField {
        public static int value = fail();
    }

    /** For FindClass, which initialises the class it finds. */
    public static final class ForFindClass {
        static final int VALUE = fail();
    }
}
