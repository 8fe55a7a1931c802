package zortest.surface;

import java.util.Arrays;

/**
 * Native methods that the test library binds in its JNI_OnLoad with one table, as Java calls
 * them. Run with the library's directory on java.library.path; prints "FAIL ..." for each check
 * that fails and exits non-zero.
 */
public final class TableNativesTest {
    static native long sumCritical(int[] values);

    static native int[] doubled(int[] values);

    static native boolean heldOnlyInScope(Object lock);

    static native int count(Point origin, Point[] points);

    static native String swapCase(String text);

    private static int failures;

    private TableNativesTest() {}

    public static boolean holds(Object o) {
        return Thread.holdsLock(o);
    }

    public static void main(String[] args) {
        System.loadLibrary("zor_surface_test");
        check("sumCritical", sumCritical(new int[] {1, -2, Integer.MAX_VALUE}) == Integer.MAX_VALUE - 1L);
        check("sumCritical of nothing", sumCritical(new int[0]) == 0);
        check("doubled", Arrays.equals(doubled(new int[] {1, -3, 5}), new int[] {2, -6, 10}));
        check("doubled of nothing", doubled(new int[0]).length == 0);
        check("heldOnlyInScope", heldOnlyInScope(new Object()));
        check("count", count(new Point(), new Point[3]) == 3);
        check("swapCase", "hELLO, wORLD \u00e9\ud83d\ude00".equals(swapCase("Hello, World \u00e9\ud83d\ude00")));
        try {
            sumCritical(null);
            check("sumCritical(null) throws", false);
        } catch (RuntimeException e) {
            check("sumCritical(null) names the refusal",
                e.getMessage().contains("GetPrimitiveArrayCritical"));
        }
        if (failures != 0) {
            System.out.println(failures + " failures");
            System.exit(1);
        }
        System.out.println("table natives ok");
    }

    private static void check(String what, boolean ok) {
        if (!ok) {
            ++failures;
            System.out.println("FAIL " + what);
        }
    }
}
