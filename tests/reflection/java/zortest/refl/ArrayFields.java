package zortest.refl;

import java.util.Map;

/** Fields of array, nested, reference and primitive types. */
public class ArrayFields {
    public int[] ints;
    public double[][] grid;
    public String[][][] words;
    public Map.Entry<String, String> entry;
    public Object any;
    public Number num;
    public short small;
    public char letter;
}
