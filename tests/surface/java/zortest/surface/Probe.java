package zortest.surface;

/** What Java code sees of the objects the native side touched. */
public final class Probe {
    private Probe() { }

    public static boolean holds(Object o) { return Thread.holdsLock(o); }
    public static byte byteAt(java.nio.ByteBuffer b, int i) { return b.get(i); }
    public static boolean isDirect(java.nio.ByteBuffer b) { return b.isDirect(); }
}
