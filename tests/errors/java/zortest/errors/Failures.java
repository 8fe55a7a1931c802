package zortest.errors;

/** Java exceptions of known shape, for the logging exception handler. */
public class Failures {
    /** An exception whose message cannot be had. */
    public static class BadMessage extends RuntimeException {
        private static final long serialVersionUID = 1L;

        @Override
        public String getMessage() {
            throw new IllegalStateException("no message for you");
        }
    }

    public static int parse(String text) {
        return Integer.parseInt(text);
    }

    public static void withCause() {
        throw new RuntimeException("outer", new IllegalStateException("inner"));
    }

    public static void withoutMessage() {
        throw new UnsupportedOperationException();
    }

    public static void badMessage() {
        throw new BadMessage();
    }

    /** Throws from `depth` frames of itself below the caller. */
    public static void deep(int depth) {
        if (depth <= 1) {
            throw new IllegalArgumentException("bottom");
        }
        deep(depth - 1);
    }
}
