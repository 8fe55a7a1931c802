package zortest.surface;

/** Overrides every method of Base with other answers. */
public class Derived extends Base {
    @Override public boolean zValue() { return false; }
    @Override public byte bValue() { return Byte.MAX_VALUE; }
    @Override public char cValue() { return (char) 1; }
    @Override public short sValue() { return Short.MAX_VALUE; }
    @Override public int iValue() { return Integer.MAX_VALUE; }
    @Override public long jValue() { return Long.MAX_VALUE; }
    @Override public float fValue() { return 1.5f; }
    @Override public double dValue() { return -1.5; }

    @Override public int add(int a, int b) { return a * b; }
    @Override public String name() { return "Derived"; }
    @Override public void touch() { touchedBy = "Derived"; }
    @Override public void fail() { }
}
