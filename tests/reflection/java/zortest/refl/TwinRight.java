package zortest.refl;

/** The other path from {@link TwinDiamond} to TwinA. */
public interface TwinRight extends TwinA {}
