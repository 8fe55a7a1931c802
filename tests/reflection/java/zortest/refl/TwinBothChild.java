package zortest.refl;

/** Inherits both TWIN fields through TwinBoth: still ambiguous. */
public class TwinBothChild extends TwinBoth {}
