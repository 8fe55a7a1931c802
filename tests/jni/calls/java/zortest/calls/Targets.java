package zortest.calls;

/**
 * Methods of every result type, static and instance, for the call wrappers.
 * Each takes (String tag, int which, long stamp, double fraction): it checks
 * that the arguments arrived as sent and returns the result at index `which`
 * of its type's table. A negative `which` makes it throw.
 */
public class Targets {
    /** Index 0 holds the everyday value, the others the extremes of the type. */
    static final boolean[] BOOLEANS = {true, false};
    static final byte[] BYTES = {42, Byte.MIN_VALUE, Byte.MAX_VALUE, 0, -1};
    static final char[] CHARS = {'*', Character.MIN_VALUE, Character.MAX_VALUE, '\u00e9', '\ud800'};
    static final short[] SHORTS = {42, Short.MIN_VALUE, Short.MAX_VALUE, 0, -1};
    static final int[] INTS = {42, Integer.MIN_VALUE, Integer.MAX_VALUE, 0, -1};
    static final long[] LONGS = {0x8000000000000001L, Long.MIN_VALUE, Long.MAX_VALUE, 0L, -1L,
        0x0123456789ABCDEFL};
    static final float[] FLOATS = {1.5f, Float.MIN_VALUE, Float.MIN_NORMAL, Float.MAX_VALUE,
        -Float.MAX_VALUE, -0.0f, Float.POSITIVE_INFINITY, Float.NEGATIVE_INFINITY, Float.NaN};
    static final double[] DOUBLES = {1.5, Double.MIN_VALUE, Double.MIN_NORMAL, Double.MAX_VALUE,
        -Double.MAX_VALUE, -0.0, Double.POSITIVE_INFINITY, Double.NEGATIVE_INFINITY, Double.NaN};

    static final long STAMP = 0x7123456789ABCDEFL;

    /** What the last void or mixed call was given. */
    public static String last;

    static int check(String tag, int which, long stamp, double fraction) {
        if (which < 0) {
            throw new IllegalStateException("asked to throw");
        }
        if (!("tag" + which).equals(tag) || stamp != (STAMP ^ which) || fraction != which + 0.25) {
            throw new IllegalArgumentException(tag + " " + which + " " + stamp + " " + fraction);
        }
        return which;
    }

    public static boolean staticBoolean(String t, int w, long s, double f) { return BOOLEANS[check(t, w, s, f)]; }
    public static byte staticByte(String t, int w, long s, double f) { return BYTES[check(t, w, s, f)]; }
    public static char staticChar(String t, int w, long s, double f) { return CHARS[check(t, w, s, f)]; }
    public static short staticShort(String t, int w, long s, double f) { return SHORTS[check(t, w, s, f)]; }
    public static int staticInt(String t, int w, long s, double f) { return INTS[check(t, w, s, f)]; }
    public static long staticLong(String t, int w, long s, double f) { return LONGS[check(t, w, s, f)]; }
    public static float staticFloat(String t, int w, long s, double f) { return FLOATS[check(t, w, s, f)]; }
    public static double staticDouble(String t, int w, long s, double f) { return DOUBLES[check(t, w, s, f)]; }

    public boolean instanceBoolean(String t, int w, long s, double f) { return BOOLEANS[check(t, w, s, f)]; }
    public byte instanceByte(String t, int w, long s, double f) { return BYTES[check(t, w, s, f)]; }
    public char instanceChar(String t, int w, long s, double f) { return CHARS[check(t, w, s, f)]; }
    public short instanceShort(String t, int w, long s, double f) { return SHORTS[check(t, w, s, f)]; }
    public int instanceInt(String t, int w, long s, double f) { return INTS[check(t, w, s, f)]; }
    public long instanceLong(String t, int w, long s, double f) { return LONGS[check(t, w, s, f)]; }
    public float instanceFloat(String t, int w, long s, double f) { return FLOATS[check(t, w, s, f)]; }
    public double instanceDouble(String t, int w, long s, double f) { return DOUBLES[check(t, w, s, f)]; }

    public static void staticVoid(String t, int w, long s, double f) { last = "static " + check(t, w, s, f); }
    public void instanceVoid(String t, int w, long s, double f) { last = "instance " + check(t, w, s, f); }

    public static Object staticObject(String t, int w, long s, double f) { return "static " + check(t, w, s, f); }
    public Object instanceObject(String t, int w, long s, double f) { return "instance " + check(t, w, s, f); }
    public static Object staticNothing(String t, int w, long s, double f) { check(t, w, s, f); return null; }
    public Object instanceNothing(String t, int w, long s, double f) { check(t, w, s, f); return null; }

    /** Arguments of many kinds at once, to see that each arrives in its place. */
    public static int staticMixed(Object a, Object b, Object c, int i, long l, double d, boolean z,
                                  char ch, short sh, byte by, float fl) {
        last = a + "|" + b + "|" + c + "|" + i + "|" + l + "|" + d + "|" + z + "|" + (int) ch + "|"
            + sh + "|" + by + "|" + fl;
        return i;
    }

    public int instanceMixed(Object a, Object b, Object c, int i, long l, double d, boolean z,
                             char ch, short sh, byte by, float fl) {
        return staticMixed(a, b, c, i, l, d, z, ch, sh, by, fl);
    }

    public static Object staticMixedObject(Object a, Object b, Object c, int i, long l, double d,
                                           boolean z, char ch, short sh, byte by, float fl) {
        staticMixed(a, b, c, i, l, d, z, ch, sh, by, fl);
        return last;
    }

    public Object instanceMixedObject(Object a, Object b, Object c, int i, long l, double d,
                                      boolean z, char ch, short sh, byte by, float fl) {
        return staticMixedObject(a, b, c, i, l, d, z, ch, sh, by, fl);
    }

    public static void staticMixedVoid(Object a, Object b, Object c, int i, long l, double d,
                                       boolean z, char ch, short sh, byte by, float fl) {
        staticMixed(a, b, c, i, l, d, z, ch, sh, by, fl);
    }

    public void instanceMixedVoid(Object a, Object b, Object c, int i, long l, double d,
                                  boolean z, char ch, short sh, byte by, float fl) {
        staticMixed(a, b, c, i, l, d, z, ch, sh, by, fl);
    }

    @Override
    public String toString() {
        return "targets";
    }
}
