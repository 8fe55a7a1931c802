package zortest.typed;

// Members of every descriptor kind, for the typed handles. Each primitive has
// an overload of the same names (echo, twice, filled), so a handle reaches
// the right one only through its descriptor; the fields carry the type's
// letter (fieldI, staticI) so that a field found under a wrong descriptor is
// not found at all.
public class Fixture {
  // ---- primitives: static echo, instance twice (Java computes the answer) ----
  public static boolean echo(boolean v) { return v; }
  public static byte echo(byte v) { return v; }
  public static char echo(char v) { return v; }
  public static short echo(short v) { return v; }
  public static int echo(int v) { return v; }
  public static long echo(long v) { return v; }
  public static float echo(float v) { return v; }
  public static double echo(double v) { return v; }

  public boolean twice(boolean v) { return !v; }
  public byte twice(byte v) { return (byte) (v * 2); }
  public char twice(char v) { return (char) (v * 2); }
  public short twice(short v) { return (short) (v * 2); }
  public int twice(int v) { return v * 2; }
  public long twice(long v) { return v * 2; }
  public float twice(float v) { return v * 2; }
  public double twice(double v) { return v * 2; }

  // A new array of n copies of v.
  public static boolean[] filled(boolean v, int n) { boolean[] a = new boolean[n]; java.util.Arrays.fill(a, v); return a; }
  public static byte[] filled(byte v, int n) { byte[] a = new byte[n]; java.util.Arrays.fill(a, v); return a; }
  public static char[] filled(char v, int n) { char[] a = new char[n]; java.util.Arrays.fill(a, v); return a; }
  public static short[] filled(short v, int n) { short[] a = new short[n]; java.util.Arrays.fill(a, v); return a; }
  public static int[] filled(int v, int n) { int[] a = new int[n]; java.util.Arrays.fill(a, v); return a; }
  public static long[] filled(long v, int n) { long[] a = new long[n]; java.util.Arrays.fill(a, v); return a; }
  public static float[] filled(float v, int n) { float[] a = new float[n]; java.util.Arrays.fill(a, v); return a; }
  public static double[] filled(double v, int n) { double[] a = new double[n]; java.util.Arrays.fill(a, v); return a; }

  public boolean fieldZ; public byte fieldB; public char fieldC; public short fieldS;
  public int fieldI; public long fieldJ; public float fieldF; public double fieldD;
  public static boolean staticZ; public static byte staticB; public static char staticC;
  public static short staticS; public static int staticI; public static long staticJ;
  public static float staticF; public static double staticD;

  // ---- references ----
  public String name = "unnamed";
  public Point where;
  public static String label = "start";
  public static Point origin = new Point(0, 0);
  public static Point[] corners;

  public static String concat(String a, String b) { return a + b; }
  public static Class<?> classOf(Object o) { return o.getClass(); }
  public static Throwable problem(String message) { return new IllegalStateException(message); }
  public static IllegalStateException sameProblem(IllegalStateException e) { return e; }
  public static Object pick(Object a, Object b, boolean first) { return first ? a : b; }
  public static String nothing() { return null; }
  public String describe(Point p) { return name + "@" + p.x + "," + p.y; }
  public Point at(int x, int y) { return new Point(x, y); }
  public static Point[] line(int n) {
    Point[] ps = new Point[n];
    for (int i = 0; i < n; ++i) ps[i] = new Point(i, -i);
    return ps;
  }
  public static int sumX(Point[] ps) { int s = 0; for (Point p : ps) s += p.x; return s; }
  public static int[][] grid(int rows, int columns) {
    int[][] g = new int[rows][columns];
    for (int r = 0; r < rows; ++r) for (int c = 0; c < columns; ++c) g[r][c] = r * 10 + c;
    return g;
  }
  public static Object[] boxed(int n) {
    Object[] a = new Object[n];
    for (int i = 0; i < n; ++i) a[i] = Integer.valueOf(i);
    return a;
  }
  public static int countAll(String[] words, int[] numbers) { return words.length + numbers.length; }

  // ---- void ----
  public static int touched;
  public static void touch(int v) { touched = v; }
  public void rename(String n) { name = n; }

  // ---- constructors ----
  public int count;
  public Fixture() {}
  public Fixture(String name, int count) { this.name = name; this.count = count; }
  public Fixture(boolean fail) {
    if (fail) throw new IllegalArgumentException("refused");
  }

  // ---- exceptions ----
  public static int fail(String message) { throw new IllegalStateException(message); }
  public String failing() { throw new UnsupportedOperationException("not here"); }
}
