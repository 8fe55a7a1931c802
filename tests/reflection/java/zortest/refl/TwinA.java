package zortest.refl;

/** A constant whose name {@link TwinB} declares too. */
public interface TwinA {
    int TWIN = 1;
    String ONLY_A = "a";
}
