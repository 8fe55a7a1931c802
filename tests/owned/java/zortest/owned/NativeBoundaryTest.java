package zortest.owned;

import java.nio.charset.StandardCharsets;

/**
 * Native methods whose bodies run in cJBNative, as Java calls them. Run with the test library's
 * directory on java.library.path; prints "FAIL ..." for each check that fails and exits non-zero.
 */
public final class NativeBoundaryTest {
    static native int run(int kind);

    static native String runAs(int kind, String className);

    static native void keep(boolean on);

    static native int passedOn();

    static native void callBack(Runnable runnable);

    static native void callBackOnWorker(Runnable runnable);

    static native String echo(String text);

    static native String decode(byte[] utf8);

    static native byte[] encode(String text);

    /** A Throwable whose constructor throws instead of making it. */
    static final class RefusingThrowable extends RuntimeException {
        private static final long serialVersionUID = 1L;

        RefusingThrowable(String message) {
            super(message);
            throw new IllegalStateException("the constructor refuses " + message);
        }
    }

    private static int failures;

    private NativeBoundaryTest() {}

    public static void main(String[] args) {
        System.loadLibrary("zor_boundary_test");

        check("a body that returns", run(0) == 42, "");
        for (int round = 0; round < 2; ++round) {
            // The same with the keeping handler registered, but for kind 7.
            keep(round == 1);
            expect(1, RuntimeException.class, "cJBExceptJNIFailure: FindClass");
            expect(2, RuntimeException.class, "cJBExceptJBFatal: getFieldID objectID=s NULL");
            expect(3, RuntimeException.class, "cJBExcept");
            expect(4, OutOfMemoryError.class, "std::bad_alloc");
            expect(5, RuntimeException.class, "boom \u00fc \ud83d\ude00");
            expect(6, RuntimeException.class, "a C++ exception of unknown type was thrown");
            expect(8, RuntimeException.class, "thrown after");
            expect(9, IllegalArgumentException.class, "raised on purpose");
            // The standard exceptions that have a Java counterpart.
            expect(11, IllegalArgumentException.class, "bad argument");
            expect(12, IndexOutOfBoundsException.class, "out of range");
            // "cJBExcept: " and 341 characters of three bytes, cut to 1023 bytes after the
            // last whole character: 337 of them.
            expect(13, RuntimeException.class, "cJBExcept: " + repeat("\u20ac", 337));
            expect(14, RuntimeException.class,
                    "cJBExceptJNIFailure: getMethodID: no method nothing with descriptor ()V");
            expect(15, IllegalStateException.class, "thrown new \ud83d\ude00");
            expect(16, RuntimeException.class, "cJBExceptJNIFailure: ThrowNew");
            expect(17, RuntimeException.class, "cJBExceptJNIFailure: ThrowNew");
            expect(18, IllegalStateException.class, null);
            expect(19, NoClassDefFoundError.class, "no/such/Clazz");
            // A Throwable that cannot be made: the Java exception that refused it, as itself.
            expect(20, IllegalStateException.class, "the constructor refuses never");
            // A Java exception reaches the caller as itself, with or without a handler;
            // pending when it is thrown again, the other is replaced, never two.
            expect(7, NumberFormatException.class, "For input string: \"x\"");
            expect(10, NumberFormatException.class, "For input string: \"x\"");
        }
        keep(true);
        expect(7, NumberFormatException.class, "For input string: \"x\"");
        check("the keeping handler passes each throwable on", passedOn() == 1, "" + passedOn());

        // A class of the caller's choice for the library's exceptions; a class that cannot serve
        // gives way to RuntimeException.
        expectAs(1, "java.lang.IllegalStateException", IllegalStateException.class,
                "cJBExceptJNIFailure: FindClass");
        expectAs(1, "java/lang/UnsupportedOperationException", UnsupportedOperationException.class,
                "cJBExceptJNIFailure: FindClass");
        expectAs(1, "no.such.Clazz", RuntimeException.class, "cJBExceptJNIFailure: FindClass");
        expectAs(1, "java.lang.Object", RuntimeException.class, "cJBExceptJNIFailure: FindClass");
        expectAs(1, "java.lang.Thread", RuntimeException.class, "cJBExceptJNIFailure: FindClass");
        // The class applies to the standard exceptions and the rest too, not to a Java one.
        expectAs(5, "java.lang.IllegalStateException", IllegalStateException.class,
                "boom \u00fc \ud83d\ude00");
        expectAs(4, "java.lang.IllegalStateException", IllegalStateException.class, "std::bad_alloc");
        expectAs(4, "no.such.Clazz", OutOfMemoryError.class, "std::bad_alloc");
        expectAs(11, "no.such.Clazz", IllegalArgumentException.class, "bad argument");
        expectAs(6, "java.lang.IllegalStateException", IllegalStateException.class,
                "a C++ exception of unknown type was thrown");
        expectAs(7, "java.lang.IllegalStateException", NumberFormatException.class,
                "For input string: \"x\"");
        check("no exception: the result", "returned".equals(runAs(0, "java.lang.Error")), "");

        // The same object from a callback, caught on this thread or on a worker, with the
        // keeping handler registered and without any handler.
        for (int round = 0; round < 2; ++round) {
            keep(round == 0);
            callBackRethrowsTheSameObject(false);
            callBackRethrowsTheSameObject(true);
        }
        keep(false);

        conversions();

        if (failures != 0) {
            System.out.println(failures + " failures");
            System.exit(1);
        }
        System.out.println("native boundary ok");
    }

    private static void callBackRethrowsTheSameObject(boolean onWorker) {
        final IllegalStateException thrown = new IllegalStateException("from the callback");
        final StackTraceElement[][] atThrow = new StackTraceElement[1][];
        Runnable callback = new Runnable() {
            @Override
            public void run() {
                thrown.fillInStackTrace();
                atThrow[0] = thrown.getStackTrace();
                throw thrown;
            }
        };
        for (int i = 0; i < 3; ++i) {
            try {
                if (onWorker) {
                    callBackOnWorker(callback);
                } else {
                    callBack(callback);
                }
                check("the callback's exception reaches Java", false, "nothing thrown");
            } catch (IllegalStateException e) {
                check("the same object" + (onWorker ? " from a worker" : ""), e == thrown,
                        String.valueOf(e));
                check("its own message", "from the callback".equals(e.getMessage()), e.getMessage());
                check("its stack as thrown", java.util.Arrays.equals(e.getStackTrace(), atThrow[0]),
                        java.util.Arrays.toString(e.getStackTrace()));
                check("thrown in run", "run".equals(e.getStackTrace()[0].getMethodName()),
                        e.getStackTrace()[0].toString());
            }
        }
    }

    private static void conversions() {
        java.util.List<String> texts = new java.util.ArrayList<>(java.util.Arrays.asList("", "plain",
                "\u00e9t\u00e9", "\0nul\0", "\ud83d\ude00 beyond the BMP", "\u4e2d\u6587", "a\ud800b",
                "\udc00", "end\ud83d"));
        // The edges of the conversions' blocks and buffers, with each character
        // that needs care at the start, in the middle and at the end.
        int[] lengths = {7, 8, 15, 16, 17, 63, 64, 65, 255, 256, 1023, 1024};
        String[] specials = {"\0", "\ud83d\ude00", "\ud800", "\ud55c", "\u00e9"};
        for (int length : lengths) {
            StringBuilder filler = new StringBuilder();
            for (int i = 0; i < length; ++i) filler.append((char) ('a' + i % 26));
            texts.add(filler.toString());
            for (String special : specials) {
                texts.add(special + filler);
                texts.add(filler.substring(0, length / 2) + special + filler.substring(length / 2));
                texts.add(filler + special);
            }
        }
        for (String text : texts) {
            StringBuilder expected = new StringBuilder();
            // Unpaired surrogates come back as U+FFFD, everything else as it was.
            for (int i = 0; i < text.length(); ++i) {
                char c = text.charAt(i);
                if (Character.isHighSurrogate(c) && i + 1 < text.length()
                        && Character.isLowSurrogate(text.charAt(i + 1))) {
                    expected.append(c).append(text.charAt(++i));
                } else if (Character.isSurrogate(c)) {
                    expected.append('\ufffd');
                } else {
                    expected.append(c);
                }
            }
            String back = echo(text);
            check("echo " + escape(text), expected.toString().equals(back), escape(back));
            // The standard UTF-8 bytes, as Java encodes the same characters.
            check("standard UTF-8 of " + escape(text),
                    java.util.Arrays.equals(expected.toString().getBytes(StandardCharsets.UTF_8),
                            encode(text)), hex(encode(text)));
        }
        byte[][] inputs = {
            {}, {'a', 'b'}, {(byte) 0xC3, (byte) 0xA9}, {(byte) 0xF0, (byte) 0x9F, (byte) 0x98, (byte) 0x80},
            {(byte) 0x80}, {(byte) 0xBF, 'x'}, {(byte) 0xC0, (byte) 0x80}, {(byte) 0xC1, (byte) 0xBF},
            {(byte) 0xE0, (byte) 0x80, (byte) 0x80}, {(byte) 0xE0, (byte) 0xA0}, {(byte) 0xED, (byte) 0xA0, (byte) 0x80},
            {(byte) 0xED, (byte) 0xB0, (byte) 0x80, 'z'}, {(byte) 0xF0, (byte) 0x80, (byte) 0x80, (byte) 0x80},
            {(byte) 0xF0, (byte) 0x9F, (byte) 0x98}, {(byte) 0xF4, (byte) 0x90, (byte) 0x80, (byte) 0x80},
            {(byte) 0xF5, 'a'}, {(byte) 0xFF, (byte) 0xFE}, {(byte) 0xE2, (byte) 0x82, 'x', (byte) 0xAC},
            {(byte) 0xC3}, {'a', 0, 'b'}, {(byte) 0xED, (byte) 0xA0}, {(byte) 0xED, (byte) 0xA0, 'x'},
            {(byte) 0xED, (byte) 0x9F, (byte) 0xBF}, {(byte) 0xED, (byte) 0xBF, (byte) 0xBF}, {(byte) 0xED},
            {(byte) 0xE0, (byte) 0x80}, {(byte) 0xF0, (byte) 0x90}, {(byte) 0xED, (byte) 0xA0, (byte) 0xC0},
            {(byte) 0xED, (byte) 0xA0, (byte) 0xBD, (byte) 0xED, (byte) 0xB8, (byte) 0x80}, {(byte) 0xF8, (byte) 0x88, (byte) 0x80, (byte) 0x80, (byte) 0x80},
        };
        java.util.List<byte[]> all = new java.util.ArrayList<>(java.util.Arrays.asList(inputs));
        byte[][] bad = {{(byte) 0x80}, {(byte) 0xC0, (byte) 0x80}, {(byte) 0xED, (byte) 0xA0, (byte) 0x80},
            {(byte) 0xE2, (byte) 0x82}, {0}, {(byte) 0xC3, (byte) 0xA9}};
        for (int length : lengths) {
            for (byte[] part : bad) {
                for (int at : new int[] {0, length / 2, length}) {
                    byte[] input = new byte[length + part.length];
                    java.util.Arrays.fill(input, (byte) 'x');
                    System.arraycopy(part, 0, input, at, part.length);
                    all.add(input);
                }
            }
        }
        for (byte[] input : all) {
            String expected = new String(input, StandardCharsets.UTF_8);
            String decoded = decode(input);
            check("decode " + hex(input), expected.equals(decoded),
                    escape(decoded) + ", Java: " + escape(expected));
        }
    }

    private static void expect(int kind, Class<?> type, String message) {
        try {
            int result = run(kind);
            check("kind " + kind + " throws", false, "returned " + result);
        } catch (Throwable t) {
            check("kind " + kind + ": " + type.getName(), t.getClass() == type, t.toString());
            check("kind " + kind + ": message",
                    message == null ? t.getMessage() == null : message.equals(t.getMessage()),
                    escape(t.getMessage()));
        }
    }

    private static void expectAs(int kind, String className, Class<?> type, String message) {
        try {
            String result = runAs(kind, className);
            check(className + " throws", false, "returned " + result);
        } catch (Throwable t) {
            check(className + ": " + type.getName(), t.getClass() == type, t.toString());
            check(className + ": message", message.equals(t.getMessage()), escape(t.getMessage()));
        }
    }

    private static String repeat(String s, int times) {
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < times; ++i) out.append(s);
        return out.toString();
    }

    private static String escape(String s) {
        if (s == null) return "null";
        StringBuilder out = new StringBuilder();
        for (char c : s.toCharArray()) {
            if (c >= 0x20 && c < 0x7F) out.append(c);
            else out.append(String.format("\\u%04x", (int) c));
        }
        return out.toString();
    }

    private static String hex(byte[] bytes) {
        StringBuilder out = new StringBuilder();
        for (byte b : bytes) out.append(String.format("%02X ", b & 0xFF));
        return out.toString().trim();
    }

    private static void check(String what, boolean ok, String detail) {
        if (!ok) {
            ++failures;
            System.out.println("FAIL " + what + ": " + detail);
        }
    }
}
