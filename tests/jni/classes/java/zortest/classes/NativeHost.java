package zortest.classes;

/** Declares a native method that the tests register and then call from Java. */
public final class NativeHost {
    private NativeHost() {}

    public static native int combine(int a, int b);

    /** Java code calling the native method. */
    public static int callCombine(int a, int b) {
        return combine(a, b) + 1000;
    }
}
