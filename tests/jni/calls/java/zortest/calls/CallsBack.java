package zortest.calls;

/** A Java method that calls back into native code before it answers. */
public final class CallsBack {
    private CallsBack() {}

    /** Registered by the test: ends the native side's session. */
    public static native void endNativeSession();

    public static Object answerAfterCallback() {
        endNativeSession();
        return "answered";
    }

    public Object instanceAnswerAfterCallback() {
        return answerAfterCallback();
    }
}
