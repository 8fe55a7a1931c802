package zortest.classes;

/** A plain class with instance and static members, and a constructor that can throw. */
public class Shape {
    public static int created;

    public int sides;

    public Shape() {
        this(0);
    }

    public Shape(int sides) {
        if (sides < 0) {
            throw new IllegalArgumentException("negative sides");
        }
        this.sides = sides;
        created++;
    }

    public int getSides() {
        return sides;
    }

    public static String describe(String name) {
        return "shape " + name;
    }
}
