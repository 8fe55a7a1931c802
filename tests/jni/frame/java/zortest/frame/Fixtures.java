package zortest.frame;

/** Throwables of known classes for the exception-check tests. */
public final class Fixtures {
    private Fixtures() {}

    /** A subclass of NoSuchMethodError, accepted wherever its superclass is expected. */
    public static final class SubNoSuchMethodError extends NoSuchMethodError {
        private static final long serialVersionUID = 1L;

        public SubNoSuchMethodError(String message) {
            super(message);
        }
    }
}
