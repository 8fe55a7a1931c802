package zortest.refl;

/** A covariant override (with its compiler bridge) beside a method of another name; asked of nothing else. */
public class LazyBridge extends Base {
    @Override
    public String make() { return ""; }

    public int plain() { return 0; }
}
