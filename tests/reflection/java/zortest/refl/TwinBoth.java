package zortest.refl;

/** Inherits TWIN from two interfaces: in Java the simple name TWIN is ambiguous here. */
public class TwinBoth implements TwinA, TwinB {}
