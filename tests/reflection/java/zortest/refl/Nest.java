package zortest.refl;

/**
 * A superclass with package-private members, as AbstractStringBuilder has them for StringBuilder:
 * only subclasses in its own runtime package inherit them.
 */
public class Nest {
    int depth;

    // More specific than put(Object) for any Nest, but only where it is inherited.
    void put(Nest n) {}

    public void put(Object o) {}
}
