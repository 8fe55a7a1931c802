package zortest.gen.unix;

/** A class in a package whose part GCC's GNU modes define as a macro. */
public final class Pipe {
    private Pipe() {
    }

    public static String name() {
        return "pipe";
    }
}
