package zortest.refl;

/** Overrides, a covariant override (with its compiler bridge), an overload and a hiding field. */
public class Derived extends Base implements Greeter {
    public int size;

    @Override
    public int shared() { return 2; }

    @Override
    public String make() { return ""; }

    public void hook(int v) {}

    @Override
    public String name() { return "derived"; }
}
