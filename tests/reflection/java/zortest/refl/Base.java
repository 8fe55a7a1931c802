package zortest.refl;

/** Superclass with members of every access level. */
public class Base {
    private int secret;
    protected String label;
    public long size;
    public static final int SHARED = 1;

    public Base() {}
    public Base(int v) {}

    public int shared() { return 1; }
    public Object make() { return null; }
    protected void hook(long v) {}
    private void hidden() {}
}
