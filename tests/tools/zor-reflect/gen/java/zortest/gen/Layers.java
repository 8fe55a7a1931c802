package zortest.gen;

/** A field that a subclass hides, read through a class below both. */
public final class Layers {
    private Layers() {
    }

    /** The field hidden. */
    public static class Base {
        public int shade = 1;
    }

    /** The field that hides it. */
    public static class Mid extends Base {
        public int shade = 2;
    }

    /** Inherits both; Java (and JNI's field lookup) find Mid's. */
    public static class Leaf extends Mid {
    }
}
