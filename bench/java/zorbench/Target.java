package zorbench;

/** What the benchmark calls: small methods and fields whose own cost is tiny. */
public final class Target {
    public static int staticInt = 42;
    public int instanceInt = 7;
    public static final String TEXT = "hello";
    private static final RuntimeException FAILURE = new IllegalStateException("bench");

    public static int id(int x) { return x; }
    public int get() { return instanceInt; }
    public static String text() { return TEXT; }
    public String textOf() { return TEXT; }
    public static void touch(int x) { staticInt = x; }
    public void set(int x) { instanceInt = x; }
    /** Throws one exception made in advance, so that Java's share stays small. */
    public static int fail() { throw FAILURE; }

    /** For the reflection queries. */
    public int sum(int a, long b) { return a + (int) b; }
}
