import java.lang.reflect.Array;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.util.Arrays;

/**
 * Java's side of the sampled calls of check-gen: the method that getMethods() lists under a name
 * and a descriptor, called with Method.invoke, and every answer as text.
 */
public final class GenCheckOracle {
    private GenCheckOracle() {
    }

    /**
     * The text of what the method of that name and descriptor, as getMethods() of the class lists
     * it, answers for the target (null for a static method) and the arguments; "threw" and the
     * exception's class for an exception; "no such method" when getMethods() has none.
     */
    public static String invoke(String className, String name, String descriptor, Object target, Object[] args)
            throws ClassNotFoundException {
        Class<?> type = Class.forName(className, false, GenCheckOracle.class.getClassLoader());
        for (Method m : type.getMethods()) {
            if (m.getName().equals(name) && descriptorOf(m).equals(descriptor)) {
                try {
                    m.setAccessible(true);  // a public method of a class that is not public
                } catch (RuntimeException e) {
                    // the JDK's own classes: public methods of exported packages need none
                }
                try {
                    return text(m.invoke(target, args));
                } catch (InvocationTargetException e) {
                    return "threw " + e.getCause().getClass().getName();
                } catch (IllegalAccessException e) {
                    return "cannot call: " + e;
                }
            }
        }
        return "no such method";
    }

    /** The text of a value: arrays element by element, anything else as String.valueOf. */
    public static String text(Object value) {
        if (value != null && value.getClass().isArray()) {
            Object[] boxed = new Object[Array.getLength(value)];
            for (int i = 0; i < boxed.length; i++) {
                boxed[i] = Array.get(value, i);
            }
            return Arrays.deepToString(boxed);
        }
        return String.valueOf(value);
    }

    public static Object box(int value) {
        return value;
    }

    public static Object box(long value) {
        return value;
    }

    public static Object box(double value) {
        return value;
    }

    public static Object box(boolean value) {
        return value;
    }

    public static Object box(char value) {
        return value;
    }

    private static String descriptorOf(Method m) {
        StringBuilder out = new StringBuilder("(");
        for (Class<?> p : m.getParameterTypes()) {
            out.append(typeOf(p));
        }
        return out.append(')').append(typeOf(m.getReturnType())).toString();
    }

    private static String typeOf(Class<?> c) {
        if (c.isArray()) {
            return c.getName().replace('.', '/');
        }
        if (c.isPrimitive()) {
            return String.valueOf("ZBCSIJFDV".charAt(
                    Arrays.asList(boolean.class, byte.class, char.class, short.class, int.class, long.class,
                            float.class, double.class, void.class).indexOf(c)));
        }
        return "L" + c.getName().replace('.', '/') + ";";
    }
}
