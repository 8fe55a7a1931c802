package zortest.refl;

/** Overloaded methods and constructors for exact, widening and ambiguous selection. */
public class Overloads {
    public Overloads() {}
    public Overloads(int v) {}
    public Overloads(long v) {}
    public Overloads(String s) {}
    public Overloads(CharSequence s) {}
    private Overloads(int a, int b) {}

    public static String take(int v) { return "int"; }
    public static String take(long v) { return "long"; }
    public static String take(double v) { return "double"; }
    public static String take(String v) { return "String"; }
    public static String take(Object v) { return "Object"; }

    // (II) reaches both by widening and neither is more specific: a tie.
    public void pair(int a, long b) {}
    public void pair(long a, int b) {}

    // String is both a CharSequence and a Comparable: another tie.
    public void seq(CharSequence s) {}
    public void seq(Comparable<?> c) {}

    public void arr(Object[] a) {}
    public void arr(Number[] a) {}
    public void prim(int[] a) {}
    public void clon(Cloneable c) {}
    public void accept(Base b) {}
}
