package zortest.reflfix;

/** Objects for the object queries: a plain one and arrays of several depths and element types. */
public final class Samples {
    private Samples() {}

    public static Object text = "text";
    public static Object ints1 = new int[2];
    public static Object ints2 = new int[2][3];
    public static Object doubles3 = new double[1][1][1];
    public static Object flags1 = new boolean[0];
    public static Object names1 = new String[] {"a"};
    public static Object names2 = new String[1][1];
    public static Object objects4 = new Object[1][1][1][1];
    public static Object dogs1 = new Dog[0];
    public static Object type = Dog.class;
}
