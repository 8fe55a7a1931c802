package zortest.reflfix.broken;

/** Left out of the class path where {@link Orphan} cannot be loaded. */
public class OrphanParent {}
