package zortest.natives;

/**
 * Native methods whose JNI names need every escape: an underscore in the class and in method
 * names, overloads (static and instance alike), a name outside ASCII and one beyond the BMP, and
 * parameters of every kind of C type. Nothing implements them; tests read their declarations, and
 * register functions for them to call them.
 */
public class Nat_ive {
    public static native int add(int a, int b);

    public native long add(long a, String s, int[] x, Object[][] o);

    native void under_score(Class<?> c, Throwable t, RuntimeException r, String[] s);

    private native boolean[] bools(char c, short s, byte b, float f, double d, boolean z);

    protected static native Object na\u00efve(java.util.List<String> l, Problem p);

    public static native void \ud835\udd18nicode();

    public static native double[] _lead(byte[] b, char[] c, short[] s, long[] l, float[] f, Class<?>[] k);

    /** Overloaded by a method that is not native: the short name stays enough. */
    public native String plain(String s);

    public String plain(int i) {
        return String.valueOf(i);
    }

    public int notNative() {
        return 0;
    }

    /** A Throwable of the fixture's own, passed as jthrowable. */
    public static class Problem extends Exception {
        private static final long serialVersionUID = 1L;
    }

    /** A nested class whose name holds a '$' of its own. */
    public static class In$ner {
        public native String inner(Nat_ive n);

        /** An inner class two levels down. */
        public class Deep {
            public native void deep(Deep[] d);
        }
    }
}
