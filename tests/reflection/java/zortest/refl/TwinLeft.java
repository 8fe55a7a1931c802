package zortest.refl;

/** One path from {@link TwinDiamond} to TwinA. */
public interface TwinLeft extends TwinA {}
