package zortest.refl;

/** Inherits Veiled's public members only; greet() and LIMIT come from Greeter. */
public class VeiledChild extends Veiled implements Greeter {
    @Override
    public String name() { return "veiled"; }
}
