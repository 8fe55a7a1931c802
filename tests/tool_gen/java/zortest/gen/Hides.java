package zortest.gen;

/**
 * Static methods of one name and parameters with other return types, one hiding the other (as
 * guava's ImmutableSortedSet.copyOf and ImmutableSet.copyOf): getMethods() lists both for Leaf.
 */
public final class Hides {
    private Hides() {
    }

    public static class Base {
        final String made;

        Base(String made) {
            this.made = made;
        }

        public static Base copyOf(String s) {
            return new Base("Base " + s);
        }

        public String made() {
            return made;
        }
    }

    public static class Mid extends Base {
        Mid(String made) {
            super(made);
        }

        public static Mid copyOf(String s) {
            return new Mid("Mid " + s);
        }
    }

    public static final class Leaf extends Mid {
        Leaf() {
            super("Leaf");
        }
    }
}
