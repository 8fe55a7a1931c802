package zortest.gen;

/**
 * Members named as the types and macros of the headers a generated header includes (jni.h,
 * stdio.h, stdarg.h, stddef.h, zor_ebutil.h).
 */
public final class Clash {
    private Clash() {
    }

    public static int jint = 1;
    public static final int BUFSIZ = 2;

    public static int jint() { return 10; }
    public static int jlong() { return 11; }
    public static int jboolean() { return 12; }
    public static int jobject() { return 13; }
    public static int jclass() { return 14; }
    public static int jstring() { return 15; }
    public static int JNIEnv() { return 16; }
    public static int BUFSIZ() { return 17; }
    public static int SEEK_SET() { return 18; }
    public static int va_arg() { return 19; }
    public static int va_end() { return 20; }
    public static int offsetof() { return 21; }
    public static int JNI_VERSION_1_8() { return 22; }
    public static int ZOR_EBUTIL_API() { return 23; }
    public static int errno() { return 24; }
    public static int stdin() { return 25; }
    public static int unix() { return 26; }
    public static int env(int self) { return 27 + self; }
}
