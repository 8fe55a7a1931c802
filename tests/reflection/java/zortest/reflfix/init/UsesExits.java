package zortest.reflfix.init;

/**
 * A class that uses Exits (whose initialiser exits) only as a field and a parameter type: reading
 * its members loads Exits but must not initialise it.
 */
public class UsesExits {
    public Exits held;

    public static void take(Exits e) {}
}
