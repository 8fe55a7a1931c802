package zortest.reflfix.broken;

/** Left out of the class path where {@link NeedsGone}'s methods cannot be read. */
public class Gone {}
