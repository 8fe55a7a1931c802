package zortest.gen;

/**
 * A class for generated accessors: overloads (by count and by type), members whose names C++
 * keeps for itself, a field and a method of one name, a static nested class, an inner class,
 * generic and varargs methods, and a bridge method (compareTo(Object)) that must be left out.
 */
public class Shapes implements Comparable<Shapes> {
    public static final int LIMIT = 7;
    public static String label = "shapes";
    public int size;
    public final long id;
    protected int hidden;

    public Shapes() {
        this(0);
    }

    public Shapes(int size) {
        this.size = size;
        this.id = 100 + size;
    }

    public Shapes(String size) {
        this(Integer.parseInt(size));
    }

    // Overloads: two of one count (suffixed), and one of another.
    public static int area(int side) {
        return side * side;
    }

    public static double area(double side) {
        return side * side;
    }

    public static int area(int width, int height) {
        return width * height;
    }

    // Overloads of different counts only: one C++ name.
    public String describe() {
        return "size " + size;
    }

    public String describe(String prefix) {
        return prefix + size;
    }

    public int size() {
        return size * 2;
    }

    // Names that are C++ keywords.
    public String delete() {
        return "deleted";
    }

    public static int register(int x) {
        return x + 1;
    }

    public static String union(String a, String b) {
        return a + "|" + b;
    }

    // Generic methods, by their erasure.
    public static <T extends Comparable<T>> T larger(T a, T b) {
        return a.compareTo(b) >= 0 ? a : b;
    }

    // Varargs: the last parameter is an array.
    public static int sum(int... values) {
        int total = 0;
        for (int v : values) {
            total += v;
        }
        return total;
    }

    public static String joined(String separator, Object... parts) {
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < parts.length; i++) {
            out.append(i > 0 ? separator : "").append(parts[i]);
        }
        return out.toString();
    }

    public static int[][] grid(int rows, int columns) {
        return new int[rows][columns];
    }

    public static String[] words(String text) {
        return text.split(" ");
    }

    /** The compiler adds a bridge compareTo(Object) beside this one. */
    @Override
    public int compareTo(Shapes other) {
        return Integer.compare(size, other.size);
    }

    void packagePrivate() {
    }

    /** A static nested class. */
    public static class Corner {
        public final int x;

        public Corner(int x) {
            this.x = x;
        }

        public int twice() {
            return 2 * x;
        }
    }

    /** An inner class: its constructor takes the outer object first. */
    public class Edge {
        public int length() {
            return size + 1;
        }
    }
}
