package zortest.fields;

import java.lang.reflect.Field;

/**
 * An instance and a static field of each primitive type, starting at the
 * extremes of the type, and object fields that start with a value or null.
 */
public final class FieldHolder {
    public boolean instanceBoolean = true;
    public byte instanceByte = Byte.MIN_VALUE;
    public char instanceChar = '\uffff';
    public short instanceShort = Short.MIN_VALUE;
    public int instanceInt = Integer.MIN_VALUE;
    public long instanceLong = Long.MIN_VALUE;
    public float instanceFloat = -Float.MAX_VALUE;
    public double instanceDouble = -Double.MAX_VALUE;
    public Object instanceObject = "instance value";
    public Object instanceNull = null;

    public static boolean staticBoolean;
    public static byte staticByte;
    public static char staticChar;
    public static short staticShort;
    public static int staticInt;
    public static long staticLong;
    public static float staticFloat;
    public static double staticDouble;
    public static Object staticObject;
    public static Object staticNull;

    static {
        reset();
    }

    /** Puts the static fields back to their starting values. */
    public static void reset() {
        staticBoolean = true;
        staticByte = Byte.MAX_VALUE;
        staticChar = '\u8000';
        staticShort = Short.MAX_VALUE;
        staticInt = Integer.MAX_VALUE;
        staticLong = Long.MAX_VALUE;
        staticFloat = Float.MAX_VALUE;
        staticDouble = Double.MAX_VALUE;
        staticObject = "static value";
        staticNull = null;
    }

    /**
     * The primitive field {@code name} of {@code target} (null for a static
     * field) as Java code reads it: integers widened with their sign (char
     * without), booleans as 0 or 1, floating-point values as raw IEEE bits.
     */
    public static long bitsOf(FieldHolder target, String name) throws ReflectiveOperationException {
        Field field = FieldHolder.class.getField(name);
        Class<?> type = field.getType();
        if (type == boolean.class) {
            return field.getBoolean(target) ? 1 : 0;
        }
        if (type == char.class) {
            return field.getChar(target);
        }
        if (type == float.class) {
            return Float.floatToRawIntBits(field.getFloat(target)) & 0xFFFFFFFFL;
        }
        if (type == double.class) {
            return Double.doubleToRawLongBits(field.getDouble(target));
        }
        return field.getLong(target);
    }
}
