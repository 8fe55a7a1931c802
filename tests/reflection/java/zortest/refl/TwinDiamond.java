package zortest.refl;

/** Reaches TwinA's TWIN along two paths (TwinLeft and TwinRight): one field, not ambiguous. */
public class TwinDiamond implements TwinLeft, TwinRight {}
