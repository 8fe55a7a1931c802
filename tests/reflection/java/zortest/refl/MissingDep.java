package zortest.refl;

/** A type that the test hides from MissingDepHolder's loader. */
public class MissingDep {}
