package zortest.refl;

/** Overrides the default methods of its superinterface, one with a narrower return type. */
public interface LoudGreeter extends Greeter {
    @Override
    default String greet() { return "HELLO " + name(); }

    @Override
    default String token() { return name(); }
}
