package zortest.reflfix;

/**
 * Member names that a class file allows but Java source cannot spell. The zor-reflect test copies
 * the compiled class and rewrites the names of equal length "tabQname", "nlQname" and "bsQname"
 * in its constant pool to hold a tab, a line feed and a backslash in place of the Q.
 */
public class Odd {
    public int tabQname;

    public static long bsQname;

    public void nlQname(int times) {}

    public void plain() {}
}
