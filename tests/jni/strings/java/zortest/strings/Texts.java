package zortest.strings;

/** Strings made by Java, compared with what native code reads and makes. */
public final class Texts {
    private Texts() {}

    public static String embeddedNul = "a\u0000b";
    /** U+1F600, a supplementary character: one surrogate pair. */
    public static String supplementary = "x\uD83D\uDE00y";
    public static String loneSurrogate = "\uD800z";
    /** One, two and three bytes in UTF-8. */
    public static String accented = "h\u00e9\u20ac";
    public static String sixHundred = repeat("0123456789", 60);
    /** 600 characters of two bytes each. */
    public static String sixHundredAccented = repeat("\u00e9", 600);

    private static String repeat(String s, int times) {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < times; i++) {
            b.append(s);
        }
        return b.toString();
    }
}
