package com.morvik.javab;

/** Object queries for native code that calls them through JNI. */
public final class ReflUtil {
    private ReflUtil() {}

    /**
     * Name of the object's class, as {@link Class#getName()} gives it: "java.lang.String",
     * "java.util.Map$Entry" for a nested class, "[I" and "[Ljava.lang.String;" for arrays. A
     * {@code Class} object, which is what native code holds as a {@code jclass}, is answered with
     * the name of the class it stands for ("java.lang.String" for {@code String.class}), since the
     * class of every such object is "java.lang.Class" and says nothing.
     *
     * @param o any object
     * @return the class name; null for null
     */
    public static String getClassName(Object o) {
        if (o == null) return null;
        return o instanceof Class ? ((Class<?>) o).getName() : o.getClass().getName();
    }
}
