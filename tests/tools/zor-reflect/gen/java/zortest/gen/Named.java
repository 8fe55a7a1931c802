package zortest.gen;

/** An interface for generated accessors: abstract, default and static methods, a constant. */
public interface Named {
    String PREFIX = "hi ";

    String name();

    default String greet() {
        return PREFIX + name();
    }

    static Named of(final String name) {
        return new Named() {
            @Override
            public String name() {
                return name;
            }
        };
    }
}
