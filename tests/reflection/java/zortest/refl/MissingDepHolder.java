package zortest.refl;

/** Its methods cannot be read where MissingDep cannot be loaded; its int field can. */
public class MissingDepHolder {
    public int plain;

    public void use(MissingDep d) {}
}
