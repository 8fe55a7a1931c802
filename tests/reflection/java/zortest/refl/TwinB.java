package zortest.refl;

/** A constant of the same name as {@link TwinA}'s, of another type. */
public interface TwinB {
    long TWIN = 2L;
}
