package com.morvik.javab;

import java.util.ArrayList;
import java.util.List;


/** Query types and signatures: the JNI descriptors the helpers read and write. */
final class ReflDescriptors {
    private ReflDescriptors() {}

    /** A parsed query: argument descriptors (slashed) and the return descriptor, if given. */
    static final class Query {
        final String[] args;
        final String ret;

        Query(String[] args, String ret) {
            this.args = args;
            this.ret = ret;
        }
    }

    /**
     * Parses "(ILjava/lang/String;)V"; the return type may be left out ("(I)"), and class names
     * inside may use dots. Null for null or anything malformed.
     */
    static Query parseSignature(String sig) {
        if (sig == null || sig.isEmpty() || sig.charAt(0) != '(') {
            return null;
        }
        int n = sig.length();
        List<String> args = new ArrayList<String>();
        int i = 1;
        while (i < n && sig.charAt(i) != ')') {
            int end = typeEnd(sig, i);
            if (end < 0) {
                return null;
            }
            args.add(sig.substring(i, end).replace('.', '/'));
            i = end;
        }
        if (i >= n) {
            return null;
        }
        i++;
        String ret = null;
        if (i < n) {
            int end = sig.charAt(i) == 'V' ? i + 1 : typeEnd(sig, i);
            if (end != n) {
                return null;
            }
            ret = sig.substring(i).replace('.', '/');
        }
        return new Query(args.toArray(new String[0]), ret);
    }

    /**
     * Parses one field type: a descriptor ("I", "[[D", "Ljava/lang/String;", dots allowed) or a
     * plain class name ("java.lang.String", "java/util/Map$Entry"). A single primitive letter is
     * always the primitive type, and "V" is no field type. Null for null or anything malformed.
     */
    static Query parseType(String type) {
        if (type == null || type.isEmpty() || type.equals("V")) {
            return null;
        }
        String desc;
        if (typeEnd(type, 0) == type.length()) {
            desc = type.replace('.', '/');
        } else if (isClassName(type, 0, type.length())) {
            desc = "L" + type.replace('.', '/') + ";";
        } else {
            return null;
        }
        return new Query(new String[] {desc}, null);
    }

    /**
     * A class name as {@link Class#forName(String, boolean, ClassLoader)} wants it, from a
     * dotted or slashed name, an "Lname;" descriptor or an array descriptor ("[I",
     * "[Ljava/lang/String;"). Null for null or anything malformed.
     */
    static String binaryName(String name) {
        if (name == null || name.isEmpty()) {
            return null;
        }
        int n = name.length();
        if (name.charAt(0) == '[') {
            return typeEnd(name, 0) == n ? name.replace('/', '.') : null;
        }
        if (name.charAt(0) == 'L' && name.charAt(n - 1) == ';') {
            return typeEnd(name, 0) == n ? name.substring(1, n - 1).replace('/', '.') : null;
        }
        return isClassName(name, 0, n) ? name.replace('/', '.') : null;
    }

    /** Index just past the field descriptor that starts at i, or -1 if there is none. */
    private static int typeEnd(String s, int i) {
        int n = s.length();
        while (i < n && s.charAt(i) == '[') {
            i++;
        }
        if (i >= n) {
            return -1;
        }
        char c = s.charAt(i);
        if ("ZBCSIJFD".indexOf(c) >= 0) {
            return i + 1;
        }
        if (c == 'L') {
            int semi = s.indexOf(';', i);
            return semi > 0 && isClassName(s, i + 1, semi) ? semi + 1 : -1;
        }
        return -1;
    }

    /** Whether s[from, to) is a non-empty class name of non-empty parts separated by '.' or '/'. */
    private static boolean isClassName(String s, int from, int to) {
        if (from >= to) {
            return false;
        }
        boolean partStart = true;
        for (int i = from; i < to; i++) {
            char c = s.charAt(i);
            if (c == '.' || c == '/') {
                if (partStart) {
                    return false;
                }
                partStart = true;
            } else if (c == ';' || c == '[' || c == '(' || c == ')' || c == '<' || c == '>') {
                return false;
            } else {
                partStart = false;
            }
        }
        return !partStart;
    }

    /** JNI descriptor of a class: "I", "V", "[[D", "Ljava/lang/String;". */
    static String descriptor(Class<?> c) {
        if (c.isPrimitive()) {
            return String.valueOf(primitiveLetter(c));
        }
        if (c.isArray()) {
            return c.getName().replace('.', '/');
        }
        return "L" + c.getName().replace('.', '/') + ";";
    }

    /** JNI descriptor of a method: "(ILjava/lang/String;)V". */
    static String descriptor(java.lang.reflect.Method m) {
        StringBuilder text = new StringBuilder(64).append('(');
        for (Class<?> p : m.getParameterTypes()) {
            text.append(descriptor(p));
        }
        return text.append(')').append(descriptor(m.getReturnType())).toString();
    }

    private static char primitiveLetter(Class<?> c) {
        if (c == int.class) return 'I';
        if (c == long.class) return 'J';
        if (c == double.class) return 'D';
        if (c == float.class) return 'F';
        if (c == boolean.class) return 'Z';
        if (c == byte.class) return 'B';
        if (c == char.class) return 'C';
        if (c == short.class) return 'S';
        return 'V';
    }
}
