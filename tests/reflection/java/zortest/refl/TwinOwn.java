package zortest.refl;

/** Declares its own TWIN, which hides both inherited ones. */
public class TwinOwn implements TwinA, TwinB {
    public static final short TWIN = 3;
}
