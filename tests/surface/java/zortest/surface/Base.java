package zortest.surface;

/** The class whose methods the non-virtual calls reach past Derived's overrides. */
public class Base {
    /** Set by the constructor: an object made without it keeps 0. */
    public int made = 1;
    public String touchedBy = "";

    public boolean zValue() { return true; }
    public byte bValue() { return Byte.MIN_VALUE; }
    public char cValue() { return (char) 0xFFFF; }
    public short sValue() { return Short.MIN_VALUE; }
    public int iValue() { return Integer.MIN_VALUE; }
    public long jValue() { return Long.MIN_VALUE; }
    public float fValue() { return -Float.MAX_VALUE; }
    public double dValue() { return -Double.MAX_VALUE; }

    public int add(int a, int b) { return a + b; }
    public String name() { return "Base"; }
    public void touch() { touchedBy = "Base"; }
    public void fail() { throw new IllegalStateException("Base.fail"); }
}
