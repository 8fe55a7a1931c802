package zortest.gen;

/** See Pair. */
public class Pair_B {
    public static Pair.B other() {
        return new Pair.B();
    }

    public String side() {
        return "Pair_B";
    }
}
