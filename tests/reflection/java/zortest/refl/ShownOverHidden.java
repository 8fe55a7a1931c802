package zortest.refl;

/**
 * A public class over a package-private base, as StringBuilder is over AbstractStringBuilder:
 * javac writes a visibility bridge into this class for each public method of the base that it
 * does not override (size(), label(String)), and none for the one it overrides (count()).
 */
public class ShownOverHidden extends HiddenBase {
    @Override
    public int count() { return 2; }
}
