package zortest.refl;

/** Inherits greet() and token() through two interfaces, the second overriding the first. */
public class Chorus implements Greeter, LoudGreeter {
    @Override
    public String name() { return "chorus"; }
}
