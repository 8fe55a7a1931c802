package zortest.refl;

/** An application class implementing a JDK interface, for widening into JDK methods. */
public class Chars implements CharSequence {
    @Override
    public int length() { return 0; }

    @Override
    public char charAt(int index) { throw new IndexOutOfBoundsException(); }

    @Override
    public CharSequence subSequence(int start, int end) { return this; }
}
