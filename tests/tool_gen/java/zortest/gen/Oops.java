package zortest.gen;

/** An exception class: its accessors of Throwable's methods take it as a jthrowable. */
public class Oops extends IllegalStateException {
    private static final long serialVersionUID = 1L;

    public Oops(String message) {
        super(message);
    }

    public int code() {
        return 7;
    }

    /** One that a parameter and a result of this class's type carry. */
    public static Oops wrap(Oops cause) {
        Oops out = new Oops("wrapped " + cause.getMessage());
        out.initCause(cause);
        return out;
    }
}
