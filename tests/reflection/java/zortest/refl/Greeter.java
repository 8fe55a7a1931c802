package zortest.refl;

/** Interface with default and static methods and a constant. */
public interface Greeter {
    int LIMIT = 3;

    String name();

    default String greet() { return "hello " + name(); }

    default Object token() { return null; }

    static Greeter quiet() { return null; }
}
