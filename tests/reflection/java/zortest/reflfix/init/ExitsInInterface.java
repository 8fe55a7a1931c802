package zortest.reflfix.init;

/**
 * An interface whose constant has a value computed when the interface is initialised: that calls
 * Exits.touch, whose class initialiser exits. Asking about the interface must run neither.
 */
public interface ExitsInInterface {
    int value = Exits.touch(1);
}
