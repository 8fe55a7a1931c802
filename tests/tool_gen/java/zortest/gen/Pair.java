package zortest.gen;

/**
 * Pair.B and Pair_B, whose names were once alike in C++, in headers written apart: Pair_B's
 * mentions Pair.B, Pair.B's does not mention Pair_B.
 */
public final class Pair {
    private Pair() {
    }

    public static class B {
        public static B make() {
            return new B();
        }

        public String side() {
            return "Pair$B";
        }
    }
}
