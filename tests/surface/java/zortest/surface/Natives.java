package zortest.surface;

/** Native methods that the tests bind with RegisterNatives. */
public class Natives {
    public static native int parse(String text);
    public native String greet(String who);
    public static native long sum(int[] values, double scale);
    public static native void move(Point target, Point[] all);

    public static int notNative(String text) { return 0; }

    /** Java's own call of parse, so that the binding is reached as Java reaches it. */
    public static int callParse(String text) { return parse(text); }
    public String callGreet(String who) { return greet(who); }
}
