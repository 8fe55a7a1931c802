package zortest.arrays;

/** Reads array elements from Java, so that tests see what Java code sees. */
public final class ArrayView {
    private ArrayView() {}

    /**
     * The element at {@code index} of a primitive array: integers widened with
     * their sign (char without), booleans as 0 or 1, floating-point values as
     * their raw IEEE bits.
     */
    public static long bitsAt(Object array, int index) {
        if (array instanceof boolean[]) {
            return ((boolean[]) array)[index] ? 1 : 0;
        }
        if (array instanceof byte[]) {
            return ((byte[]) array)[index];
        }
        if (array instanceof char[]) {
            return ((char[]) array)[index];
        }
        if (array instanceof short[]) {
            return ((short[]) array)[index];
        }
        if (array instanceof int[]) {
            return ((int[]) array)[index];
        }
        if (array instanceof long[]) {
            return ((long[]) array)[index];
        }
        if (array instanceof float[]) {
            return Float.floatToRawIntBits(((float[]) array)[index]) & 0xFFFFFFFFL;
        }
        if (array instanceof double[]) {
            return Double.doubleToRawLongBits(((double[]) array)[index]);
        }
        throw new IllegalArgumentException("not a primitive array: " + array);
    }
}
