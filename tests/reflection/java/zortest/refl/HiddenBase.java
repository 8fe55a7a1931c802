package zortest.refl;

/** Not public: its public methods reach code outside the package through ShownOverHidden's bridges. */
class HiddenBase {
    public int size() { return 1; }

    public String label(String prefix) { return prefix; }

    public int count() { return 1; }
}
