package zortest.refl;

/** Member names that differ only in case. */
public class CaseVariants {
    public int count;
    public long COUNT;
    public int tag;
    public int TAG;
    public String solo;

    public int value() { return 0; }
    public void Value(int v) {}
    public void only() {}
}
