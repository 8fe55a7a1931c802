package zortest.reflfix;

/** An interface with a constant and a method, inherited by {@link Animal} and {@link Dog}. */
public interface Named {
    int NAME_LIMIT = 32;

    String displayName();
}
