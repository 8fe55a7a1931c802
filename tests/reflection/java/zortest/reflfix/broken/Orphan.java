package zortest.reflfix.broken;

/** Its superclass is left out of the class path of the test that asks about it. */
public class Orphan extends OrphanParent {
    public int own;
}
