package zortest.refl;

/** A class whose static initialiser throws; queries must find it without initialising it. */
public class BrokenInit {
    static {
        InitProbe.brokenInitRan = true;
        InitProbe.fail();
    }

    public int x;

    public BrokenInit(int v) {}

    public int m() { return x; }
}
