package zortest.refl;

/** Classes nested two deep, to be named with dots: zortest.refl.Nesting.Inner.Deep. */
public class Nesting {
    /** One level down. */
    public static class Inner {
        /** Two levels down. */
        public static class Deep {
            public int depth;
        }
    }
}
