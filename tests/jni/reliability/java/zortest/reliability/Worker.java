package zortest.reliability;

/**
 * Members of every type for the native threads and reference tests: an instance field, a
 * static field, an instance method and a static method per type, each method answering a value
 * computed from its int argument (the native side computes the same).
 */
public class Worker {
    public boolean fBoolean;
    public byte fByte;
    public char fChar;
    public short fShort;
    public int fInt;
    public long fLong;
    public float fFloat;
    public double fDouble;
    public static boolean sBoolean = atBoolean(1);
    public static byte sByte = atByte(1);
    public static char sChar = atChar(1);
    public static short sShort = atShort(1);
    public static int sInt = atInt(1);
    public static long sLong = atLong(1);
    public static float sFloat = atFloat(1);
    public static double sDouble = atDouble(1);
    public String text;
    public static String sText = "static";

    public Worker(int seed) {
        text = "worker " + seed;
    }

    public static boolean atBoolean(int k) {
        return (k % 2) == 0;
    }

    public boolean nextBoolean(int k) {
        return atBoolean(k);
    }

    public static byte atByte(int k) {
        return (byte) (k * 3);
    }

    public byte nextByte(int k) {
        return atByte(k);
    }

    public static char atChar(int k) {
        return (char) (0x4E00 + k % 100);
    }

    public char nextChar(int k) {
        return atChar(k);
    }

    public static short atShort(int k) {
        return (short) (k * 7);
    }

    public short nextShort(int k) {
        return atShort(k);
    }

    public static int atInt(int k) {
        return k * 11;
    }

    public int nextInt(int k) {
        return atInt(k);
    }

    public static long atLong(int k) {
        return k * 1000003L;
    }

    public long nextLong(int k) {
        return atLong(k);
    }

    public static float atFloat(int k) {
        return k * 0.5f;
    }

    public float nextFloat(int k) {
        return atFloat(k);
    }

    public static double atDouble(int k) {
        return k * 0.25;
    }

    public double nextDouble(int k) {
        return atDouble(k);
    }

    public String echo(String s) {
        return s;
    }

    public static String describe(int k) {
        return "k=" + k;
    }

    public void fail(int k) {
        throw new IllegalStateException("failed " + k);
    }

    public static void failStatic(int k) {
        throw new IllegalArgumentException("failed " + k);
    }

    public void nothing() {}
}
