package zortest.reflfix.broken;

/** A parameter type of one of its methods is left out of the class path: its methods cannot be read. */
public class NeedsGone {
    public int plain;

    public void use(Gone g) {}
}
