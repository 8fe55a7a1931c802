package com.morvik.javab;

/** Object queries for native code that calls them through JNI. */
public final class ReflUtil {
    private ReflUtil() {}

    /**
     * Name of the object's class, as {@link Class#getName()} gives it: "java.lang.String",
     * "java.util.Map$Entry" for a nested class, "[I" and "[Ljava.lang.String;" for arrays. For a
     * {@code Class} object this is "java.lang.Class", the class of the object itself.
     *
     * @param o any object
     * @return the class name; null for null
     */
    public static String getClassName(Object o) {
        return o == null ? null : o.getClass().getName();
    }
}
