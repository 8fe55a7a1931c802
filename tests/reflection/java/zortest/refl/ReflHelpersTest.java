package zortest.refl;

import com.morvik.javab.ReflClass;
import com.morvik.javab.ReflObject;
import com.morvik.javab.ReflUtil;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.AbstractMap;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Objects;
import java.util.TreeMap;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;

import zortest.refl.away.NestAway;
import zortest.refl.foreign.ForeignClasses;

/**
 * Checks the answers of the Java helper classes that the native reflection layer calls. Prints
 * one line per failed check and exits with 1 if any failed, 0 otherwise.
 */
public final class ReflHelpersTest {
    private ReflHelpersTest() {}

    // Flag bits written out, so that the tables do not depend on the constants under test.
    private static final int SUP = 1;
    private static final int EXACT = 2;
    private static final int PROMO = 4;
    private static final int NORT = 8;

    private static int checks;
    private static int failures;

    public static void main(String[] args) throws Exception {
        contract();
        methodSignatures();
        returnTypes();
        methodCounts();
        methodNames();
        fieldCounts();
        fieldTypes();
        fieldNames();
        inheritance();
        inheritanceNeedsTheSameLoader();
        otherLanguagesClasses();
        bridges();
        bridgesDecidedWhenAsked();
        malformedInput();
        constructors();
        classExistence();
        objects();
        unreadableMembers();
        fieldsHiddenFromReflection();
        ambiguousFields();
        memberDescriptions();
        noInitialisation();
        cache();
        concurrentQueries();
        System.out.println(checks + " checks, " + failures + " failed");
        System.exit(failures == 0 ? 0 : 1);
    }

    private static void check(String what, Object actual, Object expected) {
        checks++;
        if (!Objects.equals(actual, expected)) {
            failures++;
            System.out.println("FAIL " + what + ": expected " + show(expected) + ", got " + show(actual));
        }
    }

    private static String show(Object o) {
        return o instanceof String ? "\"" + o + "\"" : String.valueOf(o);
    }

    private static String row(Object[] c) {
        StringBuilder sb = new StringBuilder("(");
        for (int i = 0; i < c.length - 1; i++) {
            Object o = c[i];
            sb.append(i == 0 ? "" : ", ").append(o instanceof Class ? ((Class<?>) o).getSimpleName() : show(o));
        }
        return sb.append(')').toString();
    }

    private static Class<?> cls(Object o) {
        return (Class<?>) o;
    }

    private static String str(Object o) {
        return (String) o;
    }

    private static int num(Object o) {
        return (Integer) o;
    }

    /** Names, descriptors and flag values that the native side binds to. */
    private static void contract() {
        Object[][] methods = {
            {ReflObject.class, "getSignatureByNameAndSig", "(Ljava/lang/Class;Ljava/lang/String;Ljava/lang/String;I)Ljava/lang/String;"},
            {ReflObject.class, "getObjectArrayDepth", "(Ljava/lang/Object;)I"},
            {ReflObject.class, "isObjectAnArray", "(Ljava/lang/Object;)I"},
            {ReflObject.class, "isObjectPrimitiveArray", "(Ljava/lang/Object;)Ljava/lang/String;"},
            {ReflObject.class, "doesClassHaveMethod", "(Ljava/lang/Class;Ljava/lang/String;I)I"},
            {ReflObject.class, "doesClassHaveField", "(Ljava/lang/Class;Ljava/lang/String;I)I"},
            {ReflObject.class, "doesClassExist", "(Ljava/lang/String;)I"},
            {ReflObject.class, "getMethodRTNameByNameAndSig", "(Ljava/lang/Class;Ljava/lang/String;Ljava/lang/String;I)Ljava/lang/String;"},
            {ReflObject.class, "getMethodNameUniqueMatch", "(Ljava/lang/Class;Ljava/lang/String;I)Ljava/lang/String;"},
            {ReflObject.class, "getFieldNameUniqueMatch", "(Ljava/lang/Class;Ljava/lang/String;I)Ljava/lang/String;"},
            {ReflObject.class, "getTypeByFieldNameAndType", "(Ljava/lang/Class;Ljava/lang/String;Ljava/lang/String;I)Ljava/lang/String;"},
            {ReflObject.class, "getTypeByFieldName", "(Ljava/lang/Class;Ljava/lang/String;I)Ljava/lang/String;"},
            {ReflObject.class, "doesClassHaveFieldWithType", "(Ljava/lang/Class;Ljava/lang/String;Ljava/lang/String;I)I"},
            {ReflObject.class, "doesClassHaveMethodAndSig", "(Ljava/lang/Class;Ljava/lang/String;Ljava/lang/String;I)I"},
            {ReflUtil.class, "getClassName", "(Ljava/lang/Object;)Ljava/lang/String;"},
            {ReflClass.class, "getCtorSignatureByNameAndSig", "(Ljava/lang/String;Ljava/lang/String;I)Ljava/lang/String;"},
        };
        for (Object[] c : methods) {
            List<String> found = new ArrayList<String>();
            for (Method m : cls(c[0]).getDeclaredMethods()) {
                if (m.getName().equals(c[1]) && Modifier.isStatic(m.getModifiers())) {
                    found.add(descriptor(m));
                }
            }
            check("static " + cls(c[0]).getSimpleName() + "." + c[1], found, Arrays.asList(c[2]));
        }
        Object[][] flags = {
            {"CHECK_NOSUPERCLASSES", ReflObject.CHECK_NOSUPERCLASSES, 0},
            {"CHECK_SUPERCLASSES", ReflObject.CHECK_SUPERCLASSES, 1},
            {"METHODNAME_MATCH_LOOSE", ReflObject.METHODNAME_MATCH_LOOSE, 0},
            {"METHODNAME_MATCH_EXACTCASE", ReflObject.METHODNAME_MATCH_EXACTCASE, 2},
            {"DATA_NOPROMOTION_MATCH", ReflObject.DATA_NOPROMOTION_MATCH, 0},
            {"DATA_PROMOTION_MATCH", ReflObject.DATA_PROMOTION_MATCH, 4},
            {"RETURNTYPE_CHECK", ReflObject.RETURNTYPE_CHECK, 0},
            {"RETURNTYPE_NOCHECK", ReflObject.RETURNTYPE_NOCHECK, 8},
        };
        for (Object[] c : flags) {
            check("ReflObject." + c[0], c[1], c[2]);
        }
        for (Class<?> c : new Class<?>[] {ReflObject.class, ReflClass.class, ReflUtil.class}) {
            check(c.getSimpleName() + " is final", Modifier.isFinal(c.getModifiers()), true);
            check(c.getSimpleName() + " has one private constructor",
                    c.getDeclaredConstructors().length == 1
                            && Modifier.isPrivate(c.getDeclaredConstructors()[0].getModifiers()), true);
        }
    }

    /** Written independently of the library, to check its answers against. */
    private static String descriptor(Method m) {
        StringBuilder sb = new StringBuilder("(");
        for (Class<?> p : m.getParameterTypes()) {
            sb.append(descriptor(p));
        }
        return sb.append(')').append(descriptor(m.getReturnType())).toString();
    }

    private static String descriptor(Class<?> c) {
        if (c.isArray()) {
            return "[" + descriptor(c.getComponentType());
        }
        if (!c.isPrimitive()) {
            return "L" + c.getName().replace('.', '/') + ";";
        }
        Class<?>[] prims = {boolean.class, byte.class, char.class, short.class, int.class, long.class,
            float.class, double.class, void.class};
        return String.valueOf("ZBCSIJFDV".charAt(Arrays.asList(prims).indexOf(c)));
    }

    private static void methodSignatures() {
        Object[][] cases = {
            // exact beats promotion; promotion picks the most specific
            {String.class, "valueOf", "(I)", 13, "(I)Ljava/lang/String;"},
            {String.class, "valueOf", "(B)", 13, "(I)Ljava/lang/String;"},
            {String.class, "valueOf", "(S)", 13, "(I)Ljava/lang/String;"},
            {String.class, "valueOf", "(J)", 13, "(J)Ljava/lang/String;"},
            {String.class, "valueOf", "(C)", 13, "(C)Ljava/lang/String;"},
            {String.class, "valueOf", "([C)", 13, "([C)Ljava/lang/String;"},
            {String.class, "valueOf", "(Ljava/lang/StringBuilder;)", 13, "(Ljava/lang/Object;)Ljava/lang/String;"},
            {String.class, "valueOf", "([I)", 13, "(Ljava/lang/Object;)Ljava/lang/String;"},
            {String.class, "valueOf", "(B)", 9, null},
            {String.class, "valueOf", null, 13, null},
            {String.class, "indexOf", "(C)", 13, "(I)I"},
            {String.class, "indexOf", "(Ljava/lang/String;I)", 13, "(Ljava/lang/String;I)I"},
            {String.class, "contentEquals", "(Ljava/lang/StringBuilder;)", 13, "(Ljava/lang/CharSequence;)Z"},
            {String.class, "contentEquals", "(Lzortest/refl/Chars;)", 13, "(Ljava/lang/CharSequence;)Z"},
            {String.class, "contentEquals", "(Lzortest/refl/Chars;)", 9, null},
            {String.class, "length", null, 13, "()I"},
            {String.class, "LENGTH", null, 13, "()I"},
            {String.class, "LENGTH", null, 15, null},
            {Overloads.class, "take", "(B)", 13, "(I)Ljava/lang/String;"},
            {Overloads.class, "take", "(F)", 13, "(D)Ljava/lang/String;"},
            {Overloads.class, "take", "(Z)", 13, null},
            {Overloads.class, "take", "(Ljava/lang/Integer;)", 13, "(Ljava/lang/Object;)Ljava/lang/String;"},
            {Overloads.class, "take", "(Ljava/lang/String;)", 13, "(Ljava/lang/String;)Ljava/lang/String;"},
            {Overloads.class, "take", "(Ljava.lang.String;)", 13, "(Ljava/lang/String;)Ljava/lang/String;"},
            {Overloads.class, "take", "(Lno/such/Type;)", 13, "(Ljava/lang/Object;)Ljava/lang/String;"},
            {Overloads.class, "take", "(I)J", 5, null},
            {Overloads.class, "take", "(I)J", 13, "(I)Ljava/lang/String;"},
            {Overloads.class, "take", "(I)Ljava/lang/String;", 5, "(I)Ljava/lang/String;"},
            {Overloads.class, "take", "(I)", 5, "(I)Ljava/lang/String;"},
            // ties and ambiguous names give no answer
            {Overloads.class, "pair", "(II)", 13, null},
            {Overloads.class, "pair", "(IJ)", 13, "(IJ)V"},
            {Overloads.class, "pair", null, 13, null},
            {Overloads.class, "seq", "(Ljava/lang/String;)", 13, null},
            {Overloads.class, "seq", "(Ljava/lang/CharSequence;)", 13, "(Ljava/lang/CharSequence;)V"},
            {Overloads.class, "arr", "([Ljava/lang/Integer;)", 13, "([Ljava/lang/Number;)V"},
            {Overloads.class, "arr", "([Ljava/lang/String;)", 13, "([Ljava/lang/Object;)V"},
            {Overloads.class, "arr", "([I)", 13, null},
            {Overloads.class, "prim", "([S)", 13, null},
            {Overloads.class, "prim", null, 13, "([I)V"},
            {Overloads.class, "clon", "([I)", 13, "(Ljava/lang/Cloneable;)V"},
            {Overloads.class, "accept", "(Lzortest/refl/Derived;)", 13, "(Lzortest/refl/Base;)V"},
            {Overloads.class, "accept", "(Lzortest.refl.Derived;)V", 5, "(Lzortest/refl/Base;)V"},
            {Overloads.class, "accept", "(Lzortest/refl/Derived;)", 9, null},
            {Overloads.class, "accept", "(Lno/such/Type;)", 13, null},
            // inheritance: overrides count once, superclasses on and off
            {Derived.class, "make", null, 13, "()Ljava/lang/String;"},
            {Derived.class, "make", null, 12, "()Ljava/lang/String;"},
            {Base.class, "make", null, 13, "()Ljava/lang/Object;"},
            {Derived.class, "shared", null, 13, "()I"},
            {Derived.class, "greet", null, 13, "()Ljava/lang/String;"},
            {Derived.class, "greet", null, 12, null},
            {Chorus.class, "greet", null, 13, "()Ljava/lang/String;"},
            {Chorus.class, "token", null, 13, "()Ljava/lang/String;"},
            {Greeter.class, "token", null, 13, "()Ljava/lang/Object;"},
            {Derived.class, "hook", "(S)", 13, "(I)V"},
            {Derived.class, "hook", "(J)", 13, "(J)V"},
            {Derived.class, "hook", "(J)", 12, null},
            {Derived.class, "hook", null, 13, null},
            {Derived.class, "hidden", null, 13, null},           // private in Base: not inherited
            {Base.class, "hidden", null, 12, "()V"},
            {Derived.class, "hashCode", null, 13, "()I"},
            {Derived.class, "hashCode", null, 12, null},
            {int[].class, "hashCode", null, 13, "()I"},
            {Greeter.class, "hashCode", null, 13, null},
            // case variants
            {CaseVariants.class, "value", null, 13, null},
            {CaseVariants.class, "value", null, 15, "()I"},
            {CaseVariants.class, "Value", null, 15, "(I)V"},
            {CaseVariants.class, "value", "()", 13, "()I"},
            {CaseVariants.class, "VALUE", "(I)", 13, "(I)V"},
            {CaseVariants.class, "VALUE", "(I)", 15, null},
            {null, "valueOf", "(I)", 13, null},
            {String.class, null, "(I)", 13, null},
            {String.class, "noSuchMethod", null, 13, null},
        };
        for (Object[] c : cases) {
            check("getSignatureByNameAndSig" + row(c),
                    ReflObject.getSignatureByNameAndSig(cls(c[0]), str(c[1]), str(c[2]), num(c[3])), c[4]);
        }
    }

    private static void returnTypes() {
        Object[][] cases = {
            {String.class, "length", null, 5, "I"},
            {String.class, "valueOf", "(I)", 5, "Ljava/lang/String;"},
            {String.class, "valueOf", "(B)", 5, "Ljava/lang/String;"},
            {String.class, "valueOf", "(I)I", 5, null},
            {String.class, "valueOf", "(I)I", 13, "Ljava/lang/String;"},
            {String.class, "valueOf", null, 5, null},
            {String.class, "toCharArray", null, 5, "[C"},
            {Overloads.class, "take", "(B)", 1, null},
            {Overloads.class, "take", "(B)", 5, "Ljava/lang/String;"},
            {Overloads.class, "pair", "(IJ)", 5, "V"},
            {Overloads.class, "pair", "(II)", 5, null},
            {Derived.class, "make", null, 5, "Ljava/lang/String;"},
            {Chorus.class, "token", "()", 5, "Ljava/lang/String;"},
            {Base.class, "make", null, 5, "Ljava/lang/Object;"},
            {ArrayDeque.class, "peekFirst", "()", 5, "Ljava/lang/Object;"},
            {Overloads.class, "take", "(I", 5, null},
            {null, "length", null, 5, null},
            {String.class, null, null, 5, null},
        };
        for (Object[] c : cases) {
            check("getMethodRTNameByNameAndSig" + row(c),
                    ReflObject.getMethodRTNameByNameAndSig(cls(c[0]), str(c[1]), str(c[2]), num(c[3])), c[4]);
        }
    }

    private static void methodCounts() {
        Object[][] byName = {
            {String.class, "valueOf", 9, 9},
            {String.class, "VALUEOF", 9, 9},
            {String.class, "VALUEOF", 11, 0},
            {Overloads.class, "take", 1, 5},
            {Overloads.class, "take", 9, 5},
            {Derived.class, "shared", 9, 1},
            {Derived.class, "make", 9, 1},
            {Derived.class, "make", 8, 1},
            {Derived.class, "hook", 9, 2},
            {Derived.class, "hook", 8, 1},
            {Derived.class, "hidden", 9, 0},
            {Derived.class, "hidden", 8, 0},
            {Base.class, "hidden", 8, 1},
            {Derived.class, "greet", 9, 1},
            {Derived.class, "greet", 8, 0},
            {Chorus.class, "greet", 9, 1},
            {Chorus.class, "token", 9, 1},
            {Derived.class, "quiet", 9, 0},
            {Derived.class, "quiet", 8, 0},
            {Derived.class, "hashCode", 9, 1},
            {Derived.class, "hashCode", 8, 0},
            {Greeter.class, "hashCode", 9, 0},
            {CaseVariants.class, "value", 9, 2},
            {CaseVariants.class, "value", 11, 1},
            {CaseVariants.class, "Value", 11, 1},
            {CaseVariants.class, "VALUE", 11, 0},
            {int.class, "hashCode", 9, 0},
            {null, "valueOf", 9, 0},
            {String.class, null, 9, 0},
            {String.class, "", 9, 0},
        };
        for (Object[] c : byName) {
            check("doesClassHaveMethod" + row(c),
                    ReflObject.doesClassHaveMethod(cls(c[0]), str(c[1]), num(c[2])), c[3]);
        }
        Object[][] bySig = {
            {Overloads.class, "take", "(I)", 1, 1},
            {Overloads.class, "take", "(I)", 5, 3},
            {Overloads.class, "take", "(B)", 1, 0},
            {Overloads.class, "take", "(B)", 5, 3},
            {Overloads.class, "take", "(Ljava/lang/String;)", 1, 1},
            {Overloads.class, "take", "(Ljava/lang/String;)", 5, 2},
            {Overloads.class, "TAKE", "(I)", 3, 0},
            {Overloads.class, "take", "(I)J", 1, 0},
            {Overloads.class, "take", "(I)J", 9, 1},
            {Overloads.class, "take", "(I)Ljava/lang/String;", 1, 1},
            {Overloads.class, "pair", "(II)", 1, 0},
            {Overloads.class, "pair", "(II)", 5, 2},
            {Overloads.class, "seq", "(Ljava/lang/String;)", 5, 2},
            {Derived.class, "shared", "()I", 1, 1},
            {Derived.class, "make", "()Ljava/lang/String;", 1, 1},
            {Derived.class, "make", "()Ljava/lang/Object;", 1, 0},
            {Base.class, "make", "()Ljava/lang/Object;", 1, 1},
            {Derived.class, "hook", "(I)V", 1, 1},
            {Derived.class, "hook", "(S)V", 5, 2},
            {Derived.class, "hook", "(S)V", 4, 1},
            {Overloads.class, "take", null, 1, 0},
            {null, "take", "(I)", 1, 0},
        };
        for (Object[] c : bySig) {
            check("doesClassHaveMethodAndSig" + row(c),
                    ReflObject.doesClassHaveMethodAndSig(cls(c[0]), str(c[1]), str(c[2]), num(c[3])), c[4]);
        }
    }

    private static void methodNames() {
        Object[][] cases = {
            {String.class, "TOSTRING", 1, "toString"},
            {String.class, "TOSTRING", 3, null},
            {String.class, "toString", 3, "toString"},
            {Overloads.class, "TAKE", 1, null},                // five overloads: five methods
            {Overloads.class, "pair", 3, null},
            {String.class, "indexOf", 1, null},
            {Derived.class, "HOOK", 1, null},                   // hook(int) and the inherited hook(long)
            {Derived.class, "HOOK", 0, "hook"},
            {Derived.class, "MAKE", 1, "make"},                 // an override and its bridge are one method
            {Chorus.class, "GREET", 1, "greet"},                // one method through two interfaces
            {CaseVariants.class, "VALUE", 1, null},
            {CaseVariants.class, "value", 3, "value"},
            {CaseVariants.class, "Value", 3, "Value"},
            {CaseVariants.class, "VALUE", 3, null},
            {CaseVariants.class, "ONLY", 1, "only"},
            {Derived.class, "GREET", 1, "greet"},
            {Derived.class, "GREET", 0, null},
            {String.class, "noSuchMethod", 1, null},
            {String.class, null, 1, null},
            {null, "toString", 1, null},
        };
        for (Object[] c : cases) {
            check("getMethodNameUniqueMatch" + row(c),
                    ReflObject.getMethodNameUniqueMatch(cls(c[0]), str(c[1]), num(c[2])), c[3]);
        }
    }

    private static void fieldCounts() {
        Object[][] byName = {
            {Derived.class, "secret", 9, 0},                   // private in Base: not inherited
            {Derived.class, "secret", 8, 0},
            {Base.class, "secret", 8, 1},
            {Derived.class, "label", 9, 1},
            {Derived.class, "size", 9, 1},
            {Derived.class, "LIMIT", 9, 1},
            {Greeter.class, "LIMIT", 8, 1},
            {CaseVariants.class, "count", 9, 2},
            {CaseVariants.class, "count", 11, 1},
            {CaseVariants.class, "COUNT", 11, 1},
            {CaseVariants.class, "Count", 11, 0},
            {int[].class, "length", 9, 0},
            {null, "count", 9, 0},
            {CaseVariants.class, null, 9, 0},
        };
        for (Object[] c : byName) {
            check("doesClassHaveField" + row(c),
                    ReflObject.doesClassHaveField(cls(c[0]), str(c[1]), num(c[2])), c[3]);
        }
        Object[][] byType = {
            {CaseVariants.class, "count", "I", 1, 1},
            {CaseVariants.class, "count", "B", 1, 0},
            {CaseVariants.class, "count", "B", 5, 2},
            {CaseVariants.class, "count", "J", 5, 1},
            {Derived.class, "size", "I", 1, 1},
            {Derived.class, "size", "J", 1, 0},
            {Base.class, "size", "J", 1, 1},
            {Derived.class, "secret", "I", 1, 0},
            {Derived.class, "secret", "I", 0, 0},
            {Base.class, "secret", "I", 0, 1},
            {Derived.class, "LIMIT", "I", 1, 1},
            {Derived.class, "label", "java.lang.String", 1, 1},
            {Derived.class, "label", "Ljava/lang/Object;", 5, 0},
            {ArrayFields.class, "num", "java/lang/Integer", 5, 1},
            {ArrayFields.class, "num", "java/lang/Integer", 1, 0},
            {Derived.class, "size", null, 1, 0},
            {null, "size", "I", 1, 0},
        };
        for (Object[] c : byType) {
            check("doesClassHaveFieldWithType" + row(c),
                    ReflObject.doesClassHaveFieldWithType(cls(c[0]), str(c[1]), str(c[2]), num(c[3])), c[4]);
        }
    }

    private static void fieldTypes() {
        Object[][] byName = {
            {ArrayFields.class, "ints", 15, "[I"},
            {ArrayFields.class, "grid", 15, "[[D"},
            {ArrayFields.class, "words", 15, "[[[Ljava/lang/String;"},
            {ArrayFields.class, "entry", 15, "Ljava/util/Map$Entry;"},
            {ArrayFields.class, "small", 15, "S"},
            {Derived.class, "size", 15, "I"},
            {Base.class, "size", 15, "J"},
            {Derived.class, "secret", 15, null},
            {Derived.class, "secret", 14, null},
            {Base.class, "secret", 14, "I"},
            {Derived.class, "label", 15, "Ljava/lang/String;"},
            {Derived.class, "LIMIT", 15, "I"},
            {CaseVariants.class, "count", 15, "I"},
            {CaseVariants.class, "COUNT", 15, "J"},
            {CaseVariants.class, "Count", 15, null},
            {CaseVariants.class, "count", 13, null},
            {CaseVariants.class, "SOLO", 13, "Ljava/lang/String;"},
            {null, "count", 15, null},
            {CaseVariants.class, null, 15, null},
        };
        for (Object[] c : byName) {
            check("getTypeByFieldName" + row(c),
                    ReflObject.getTypeByFieldName(cls(c[0]), str(c[1]), num(c[2])), c[3]);
        }
        Object[][] byType = {
            {ArrayFields.class, "entry", "java.util.Map$Entry", 15, "Ljava/util/Map$Entry;"},
            {ArrayFields.class, "entry", "java/util/Map$Entry", 15, "Ljava/util/Map$Entry;"},
            {ArrayFields.class, "entry", "Ljava.util.Map$Entry;", 15, "Ljava/util/Map$Entry;"},
            {ArrayFields.class, "entry", "java.util.Map.Entry", 15, null},
            {ArrayFields.class, "num", "java.lang.Integer", 15, "Ljava/lang/Number;"},
            {ArrayFields.class, "num", "java.lang.Integer", 11, null},
            {ArrayFields.class, "num", "Ljava/lang/Number;", 11, "Ljava/lang/Number;"},
            {ArrayFields.class, "num", "Ljava/lang/String;", 15, null},
            {ArrayFields.class, "num", "Ljava/lang/Object;", 15, null},
            {ArrayFields.class, "small", "B", 15, "S"},
            {ArrayFields.class, "small", "I", 15, null},
            {ArrayFields.class, "letter", "B", 15, null},
            {ArrayFields.class, "any", "[I", 15, "Ljava/lang/Object;"},
            {ArrayFields.class, "any", "I", 15, null},
            {ArrayFields.class, "ints", "[S", 15, null},
            {ArrayFields.class, "grid", "D", 15, null},
            {ArrayFields.class, "words", "[[[Ljava/lang/String;", 11, "[[[Ljava/lang/String;"},
            {ArrayFields.class, "words", "[[[Ljava.lang.String;", 11, "[[[Ljava/lang/String;"},
            {ArrayFields.class, "words", "[[[Ljava/lang/Object;", 15, null},
            {CaseVariants.class, "count", "B", 13, "I"},
            {CaseVariants.class, "count", "I", 9, "I"},
            {CaseVariants.class, "count", "J", 9, "J"},
            {CaseVariants.class, "count", "Z", 13, null},
            {CaseVariants.class, "tag", "I", 9, null},
            {CaseVariants.class, "tag", "I", 11, "I"},
            {Derived.class, "size", "J", 15, null},
            {Derived.class, "size", "S", 15, "I"},
            {ArrayFields.class, "num", null, 15, null},
        };
        for (Object[] c : byType) {
            check("getTypeByFieldNameAndType" + row(c),
                    ReflObject.getTypeByFieldNameAndType(cls(c[0]), str(c[1]), str(c[2]), num(c[3])), c[4]);
        }
    }

    private static void fieldNames() {
        Object[][] cases = {
            {CaseVariants.class, "Count", 1, null},
            {CaseVariants.class, "count", 3, "count"},
            {CaseVariants.class, "Count", 3, null},
            {CaseVariants.class, "SOLO", 1, "solo"},
            {Derived.class, "SECRET", 1, null},
            {Derived.class, "SECRET", 0, null},
            {Base.class, "SECRET", 0, "secret"},
            {Derived.class, "SIZE", 1, "size"},
            {Derived.class, "limit", 1, "LIMIT"},
            {Derived.class, "nothing", 1, null},
            {null, "count", 1, null},
            {CaseVariants.class, null, 1, null},
        };
        for (Object[] c : cases) {
            check("getFieldNameUniqueMatch" + row(c),
                    ReflObject.getFieldNameUniqueMatch(cls(c[0]), str(c[1]), num(c[2])), c[3]);
        }
    }

    /**
     * With CHECK_SUPERCLASSES only what Java inherits counts: no private members of supertypes, no
     * static methods of interfaces, package-private members only inside their runtime package, and
     * each class inherits only what its direct superclass has as members.
     */
    private static void inheritance() throws Exception {
        Object[][] signatures = {
            // Veiled's private hidden(int) is not inherited: an int widens to the public hidden(long)
            {VeiledChild.class, "hidden", "(I)", 13, "(J)V"},
            {VeiledChild.class, "hidden", "(I)", 9, null},
            {VeiledChild.class, "hidden", null, 13, "(J)V"},
            {Veiled.class, "hidden", "(I)", 13, "(I)V"},
            {Veiled.class, "hidden", null, 13, null},
            // a member that is not inherited overrides or hides nothing: Greeter's greet() comes through
            {VeiledChild.class, "greet", null, 13, "()Ljava/lang/String;"},
            {Veiled.class, "greet", null, 13, "()Ljava/lang/Object;"},
            // static methods of classes are inherited, static methods of interfaces are not
            {VeiledChild.class, "tune", "(S)", 13, "(I)V"},
            {Derived.class, "quiet", null, 13, null},
            {Chorus.class, "quiet", "()", 13, null},
            {LoudGreeter.class, "quiet", null, 13, null},
            {Greeter.class, "quiet", null, 13, "()Lzortest/refl/Greeter;"},
            // Nest's package-private put(Nest): in its package only, and not past NestAway
            {Nest.class, "put", "(Lzortest/refl/Nest;)", 13, "(Lzortest/refl/Nest;)V"},
            {NestHere.class, "put", "(Lzortest/refl/NestHere;)", 13, "(Lzortest/refl/Nest;)V"},
            {NestHere.class, "put", null, 13, null},
            {NestAway.class, "put", "(Lzortest/refl/away/NestAway;)", 13, "(Ljava/lang/Object;)V"},
            {NestAway.class, "put", "(Lzortest/refl/Nest;)", 13, "(Ljava/lang/Object;)V"},
            {NestAway.class, "put", null, 13, "(Ljava/lang/Object;)V"},
            {NestBack.class, "put", "(Lzortest/refl/NestBack;)", 13, "(Ljava/lang/Object;)V"},
            {NestBack.class, "put", null, 13, "(Ljava/lang/Object;)V"},
            // StringBuilder is in AbstractStringBuilder's runtime package (java.lang, the boot loader),
            // so it inherits the package-private append(AbstractStringBuilder), the most specific
            // match; javac compiling code in java.lang picks it too. Its own methods alone give
            // append(CharSequence), what code outside java.lang, which cannot see the other, gets.
            {StringBuilder.class, "append", "(Ljava/lang/StringBuilder;)", 13,
                "(Ljava/lang/AbstractStringBuilder;)Ljava/lang/AbstractStringBuilder;"},
            {StringBuilder.class, "append", "(Ljava/lang/StringBuilder;)", 12,
                "(Ljava/lang/CharSequence;)Ljava/lang/StringBuilder;"},
            {StringBuilder.class, "append", "(Ljava/lang/StringBuffer;)", 13,
                "(Ljava/lang/StringBuffer;)Ljava/lang/StringBuilder;"},
            {StringBuilder.class, "appendNull", null, 13, null},
        };
        for (Object[] c : signatures) {
            check("inheritance: getSignatureByNameAndSig" + row(c),
                    ReflObject.getSignatureByNameAndSig(cls(c[0]), str(c[1]), str(c[2]), num(c[3])), c[4]);
        }
        Object[][] methodCounts = {
            {VeiledChild.class, "hidden", 9, 1},
            {Veiled.class, "hidden", 8, 2},
            {VeiledChild.class, "greet", 9, 1},
            {VeiledChild.class, "tune", 9, 1},
            {Chorus.class, "quiet", 9, 0},
            {LoudGreeter.class, "quiet", 9, 0},
            {Greeter.class, "quiet", 8, 1},
            {Nest.class, "put", 8, 2},
            {NestHere.class, "put", 9, 2},
            {NestAway.class, "put", 9, 1},
            {NestBack.class, "put", 9, 1},
            {StringBuilder.class, "appendNull", 9, 0},          // private in AbstractStringBuilder
            {StringBuilder.class.getSuperclass(), "appendNull", 8, 1},
            {ArrayList.class, "of", 9, 0},                      // List.of is static in an interface
        };
        for (Object[] c : methodCounts) {
            check("inheritance: doesClassHaveMethod" + row(c),
                    ReflObject.doesClassHaveMethod(cls(c[0]), str(c[1]), num(c[2])), c[3]);
        }
        check("fixture: AbstractStringBuilder declares a private appendNull()",
                Modifier.isPrivate(StringBuilder.class.getSuperclass().getDeclaredMethod("appendNull").getModifiers()),
                true);
        int declaredOf = 0;
        for (Method m : List.class.getDeclaredMethods()) {
            declaredOf += m.getName().equals("of") && Modifier.isStatic(m.getModifiers()) ? 1 : 0;
        }
        check("inheritance: doesClassHaveMethod(List, \"of\", 8) counts List's own static of()",
                ReflObject.doesClassHaveMethod(List.class, "of", 8), declaredOf);
        check("fixture: List declares static of()", declaredOf > 0, true);
        check("inheritance: doesClassHaveMethodAndSig(NestHere, put, (Lzortest/refl/NestHere;), 5)",
                ReflObject.doesClassHaveMethodAndSig(NestHere.class, "put", "(Lzortest/refl/NestHere;)", 5), 2);
        check("inheritance: doesClassHaveMethodAndSig(NestAway, put, (Lzortest/refl/Nest;)V, 1)",
                ReflObject.doesClassHaveMethodAndSig(NestAway.class, "put", "(Lzortest/refl/Nest;)V", 1), 0);
        Object[][] fields = {
            // class, name, flags, count, type by name, unique name
            {VeiledChild.class, "LIMIT", 3, 1, "I", "LIMIT"},   // Greeter's, past Veiled's private one
            {Veiled.class, "LIMIT", 3, 1, "J", "LIMIT"},
            {Nest.class, "depth", 3, 1, "I", "depth"},
            {NestHere.class, "depth", 3, 1, "I", "depth"},
            {NestHere.class, "DEPTH", 1, 1, "I", "depth"},
            {NestAway.class, "depth", 3, 0, null, null},
            {NestBack.class, "depth", 3, 0, null, null},
            {Derived.class, "SHARED", 3, 1, "I", "SHARED"},     // a public static field is inherited
        };
        for (Object[] c : fields) {
            String what = row(new Object[] {c[0], c[1], c[2], null});
            check("inheritance: doesClassHaveField" + what,
                    ReflObject.doesClassHaveField(cls(c[0]), str(c[1]), num(c[2])), c[3]);
            check("inheritance: getTypeByFieldName" + what,
                    ReflObject.getTypeByFieldName(cls(c[0]), str(c[1]), num(c[2])), c[4]);
            check("inheritance: getFieldNameUniqueMatch" + what,
                    ReflObject.getFieldNameUniqueMatch(cls(c[0]), str(c[1]), num(c[2])), c[5]);
        }
    }

    /**
     * Package access is per runtime package: a copy of NestHere defined by another loader has
     * Nest's package name but not its loader, and does not inherit Nest's package-private members.
     */
    private static void inheritanceNeedsTheSameLoader() throws Exception {
        Class<?> apart = defineInOwnLoader(NestHere.class);
        check("fixture: the copy of NestHere extends Nest from another loader",
                apart.getSuperclass() == Nest.class && apart.getClassLoader() != Nest.class.getClassLoader()
                        && apart.getName().equals(NestHere.class.getName()), true);
        check("inheritance apart: doesClassHaveMethod(put)", ReflObject.doesClassHaveMethod(apart, "put", 9), 1);
        check("inheritance apart: getSignatureByNameAndSig(put, (Lzortest/refl/NestHere;))",
                ReflObject.getSignatureByNameAndSig(apart, "put", "(Lzortest/refl/NestHere;)", 13),
                "(Ljava/lang/Object;)V");
        check("inheritance apart: doesClassHaveField(depth)", ReflObject.doesClassHaveField(apart, "depth", 9), 0);
        // NestHere itself, in the same loader as Nest, still inherits them.
        check("inheritance: doesClassHaveMethod(NestHere, put)",
                ReflObject.doesClassHaveMethod(NestHere.class, "put", 9), 2);
    }

    /**
     * Inherited members are merged by name and full descriptor, as the compilers of Kotlin and
     * Scala rely on: methods that differ in their return type alone all come through, a synthetic
     * twin never wins over the declared method, and a declaration that a more derived interface
     * overrides along one path never wins over that override.
     */
    /**
     * A bridge that calls its own class's method of its name is no member; any other bridge is
     * one, declared by its own class (the class GetMethodID finds it in).
     */
    private static void bridges() throws Exception {
        Class<?> kotlinList = ForeignClasses.get("zortest.foreign.KotlinList");
        Class<?> kotlinChild = ForeignClasses.get("zortest.foreign.KotlinListChild");
        Class<?> covariant = ForeignClasses.get("zortest.foreign.Covariant");
        check("fixture: ShownOverHidden.size() is a bridge",
                ShownOverHidden.class.getDeclaredMethod("size").isBridge(), true);
        check("fixture: KotlinList.size() is a bridge", kotlinList.getDeclaredMethod("size").isBridge(), true);
        String shown = ShownOverHidden.class.getName();
        Object[][] cases = {
            // class, name, flags, count, describeMethod(class, name, null, flags)
            {ShownOverHidden.class, "size", SUP | EXACT, 1, "size\t()I\t4161\t" + shown},
            {ShownOverHidden.class, "size", EXACT, 1, "size\t()I\t4161\t" + shown},
            {ShownOverHidden.class, "label", SUP | EXACT, 1,
                "label\t(Ljava/lang/String;)Ljava/lang/String;\t4161\t" + shown},
            {ShownOverHidden.class, "count", SUP | EXACT, 1, "count\t()I\t1\t" + shown},
            {kotlinList, "size", SUP | EXACT, 1, "size\t()I\t4161\tzortest.foreign.KotlinList"},
            {kotlinList, "getSize", SUP | EXACT, 1, "getSize\t()I\t1025\tzortest.foreign.KotlinList"},
            {kotlinChild, "size", SUP | EXACT, 1, "size\t()I\t4161\tzortest.foreign.KotlinList"},
            {kotlinChild, "size", EXACT, 0, null},
            // the covariant bridge make()Object calls make()String: one member
            {covariant, "make", SUP | EXACT, 1, "make\t()Ljava/lang/String;\t1\tzortest.foreign.Covariant"},
            {covariant, "make", EXACT, 1, "make\t()Ljava/lang/String;\t1\tzortest.foreign.Covariant"},
            {Derived.class, "make", SUP | EXACT, 1, "make\t()Ljava/lang/String;\t1\t" + Derived.class.getName()},
            {String.class, "compareTo", SUP | EXACT, 1, "compareTo\t(Ljava/lang/String;)I\t1\tjava.lang.String"},
            {StringBuilder.class, "capacity", SUP | EXACT, 1, "capacity\t()I\t4161\tjava.lang.StringBuilder"},
        };
        for (Object[] c : cases) {
            check("bridges: doesClassHaveMethod" + row(c), ReflObject.doesClassHaveMethod(cls(c[0]), str(c[1]),
                    num(c[2])), c[3]);
            check("bridges: describeMethod" + row(c), ReflObject.describeMethod(cls(c[0]), str(c[1]), null,
                    num(c[2])), c[4]);
        }
        // Only the class file tells that Sizes's bridge size()I stands for getSize(), not size()J.
        Class<?> sizes = ForeignClasses.get("zortest.foreign.Sizes");
        check("bridges: doesClassHaveMethod(Sizes, size, 3): the bridge and size()J",
                ReflObject.doesClassHaveMethod(sizes, "size", SUP | EXACT), 2);
        check("bridges: describeMethod(Sizes, size, ()I, 3)", ReflObject.describeMethod(sizes, "size", "()I", 3),
                "size\t()I\t4161\tzortest.foreign.Sizes");
        // Without a class file, a bridge beside a method of its name and parameter count that is
        // no bridge stands for it; one without such a method is a member.
        Object[][] withoutFile = {
            {"zortest.foreign.Sizes", "size", 1},
            {"zortest.foreign.Covariant", "make", 1},
            {"zortest.foreign.KotlinList", "size", 1},
        };
        for (Object[] c : withoutFile) {
            check("bridges without the class file: doesClassHaveMethod(" + c[0] + ", " + c[1] + ", 3)",
                    ReflObject.doesClassHaveMethod(ForeignClasses.getWithoutFile(str(c[0])), str(c[1]), SUP | EXACT),
                    c[2]);
        }
        check("bridges without the class file: describeMethod(Covariant, make, null, 3)",
                ReflObject.describeMethod(ForeignClasses.getWithoutFile("zortest.foreign.Covariant"), "make", null, 3),
                "make\t()Ljava/lang/String;\t1\tzortest.foreign.Covariant");
        // A bridge that is a member does not give way to a declared method as a synthetic one does.
        check("bridges: getSignatureByNameAndSig(HijrahDate, until, null, 13): two, none chosen",
                ReflObject.getSignatureByNameAndSig(java.time.chrono.HijrahDate.class, "until", null, 13), null);
        check("bridges: getSignatureByNameAndSig(HijrahDate, until, (Ljava/time/temporal/Temporal;Ljava/time/temporal/TemporalUnit;), 13)",
                ReflObject.getSignatureByNameAndSig(java.time.chrono.HijrahDate.class, "until",
                        "(Ljava/time/temporal/Temporal;Ljava/time/temporal/TemporalUnit;)", 13),
                "(Ljava/time/temporal/Temporal;Ljava/time/temporal/TemporalUnit;)J");
        check("bridges: getSignatureByNameAndSig(KotlinListChild, SIZE, null, 13)",
                ReflObject.getSignatureByNameAndSig(kotlinChild, "SIZE", null, 13), "()I");
        check("bridges: getSignatureByNameAndSig(ShownOverHidden, label, (Ljava/lang/String;), 13)",
                ReflObject.getSignatureByNameAndSig(ShownOverHidden.class, "label", "(Ljava/lang/String;)", 13),
                "(Ljava/lang/String;)Ljava/lang/String;");
        check("bridges: doesClassHaveMethodAndSig(Covariant, make, ()Ljava/lang/Object;, 1)",
                ReflObject.doesClassHaveMethodAndSig(covariant, "make", "()Ljava/lang/Object;", SUP), 0);
        check("bridges: describeMembers(ShownOverHidden, null, 3) lists the bridges, not the base's",
                ReflObject.describeMembers(ShownOverHidden.class, null, SUP | EXACT).contains(
                        HiddenBase.class.getName()), false);
    }

    private static void otherLanguagesClasses() throws Exception {
        Class<?> base = ForeignClasses.get("zortest.foreign.CollectionsBase");
        Class<?> child = ForeignClasses.get("zortest.foreign.Collections");
        Class<?> job = ForeignClasses.get("zortest.foreign.Job");
        Class<?> childJob = ForeignClasses.get("zortest.foreign.ChildJob");
        check("fixture: CollectionsBase declares three max(Iterable)", base.getDeclaredMethods().length, 5);
        String iterable = "(Ljava/lang/Iterable;)";
        for (Class<?> c : new Class<?>[] {base, child}) {
            String at = "(" + c.getSimpleName() + ", ";
            check("other languages: doesClassHaveMethodAndSig" + at + "max, (Iterable), 1)",
                    ReflObject.doesClassHaveMethodAndSig(c, "max", iterable, SUP), 3);
            check("other languages: doesClassHaveMethod" + at + "max, 9)",
                    ReflObject.doesClassHaveMethod(c, "max", SUP | NORT), 3);
            check("other languages: doesClassHaveMethodAndSig" + at + "empty, (), 1)",
                    ReflObject.doesClassHaveMethodAndSig(c, "empty", "()", SUP), 2);
            check("other languages: getSignatureByNameAndSig" + at + "max, (Iterable), 13): three, none chosen",
                    ReflObject.getSignatureByNameAndSig(c, "max", iterable, 13), null);
            for (String ret : new String[] {"Ljava/lang/Double;", "Ljava/lang/Float;", "Ljava/lang/Comparable;"}) {
                check("other languages: getMethodRTNameByNameAndSig" + at + "max, " + iterable + ret + ", 5)",
                        ReflObject.getMethodRTNameByNameAndSig(c, "max", iterable + ret, 5), ret);
                check("other languages: describeMethod" + at + "max, " + iterable + ret + ", 5)",
                        ReflObject.describeMethod(c, "max", iterable + ret, 5),
                        "max\t" + iterable + ret + "\t9\tzortest.foreign.CollectionsBase");
            }
        }
        for (Class<?> c : new Class<?>[] {job, childJob}) {
            String at = "(" + c.getSimpleName() + ", cancel, ";
            check("other languages: getSignatureByNameAndSig" + at + "(), 13): the declared one, not the twin",
                    ReflObject.getSignatureByNameAndSig(c, "cancel", "()", 13), "()V");
            check("other languages: getSignatureByNameAndSig" + at + "null, 13)",
                    ReflObject.getSignatureByNameAndSig(c, "cancel", null, 13), "()V");
            check("other languages: getMethodRTNameByNameAndSig" + at + "()Z, 5): the twin asked for exactly",
                    ReflObject.getMethodRTNameByNameAndSig(c, "cancel", "()Z", 5), "Z");
            check("other languages: doesClassHaveMethodAndSig" + at + "(), 1): both exist",
                    ReflObject.doesClassHaveMethodAndSig(c, "cancel", "()", SUP), 2);
        }
        Object[][] declaring = {
            // class, declaring class of the show() answered
            {Diamonds.Top.class, Diamonds.Seq.class},           // not Trav, which Seq overrides
            {Diamonds.TopLeftLast.class, Diamonds.Seq.class},   // Trav reached last, still overridden
            {Diamonds.TopFunLast.class, Diamonds.Fun.class},    // of two unrelated ones, the later
            {Diamonds.Right.class, Diamonds.Seq.class},
            {ForeignClasses.get("zortest.foreign.ShowBoth"), ForeignClasses.get("zortest.foreign.ShowDefault")},
        };
        for (Object[] c : declaring) {
            String what = "(" + cls(c[0]).getName() + ", show, ()";
            String described = ReflObject.describeMethod(cls(c[0]), "show", "()", 13);
            check("other languages: describeMethod" + what + ", 13) declaring class",
                    described == null ? null : described.substring(described.lastIndexOf('\t') + 1),
                    cls(c[1]).getName());
            check("other languages: doesClassHaveMethod" + what + ", 9)",
                    ReflObject.doesClassHaveMethod(cls(c[0]), "show", 9), 1);
        }
    }

    private static void malformedInput() {
        String[] signatures = {"(I", "(Q)V", "", "I", "(I)VV", "(V)V", "(I)Q", "(Ljava/lang/String)V", "(L;)V",
            "([)V", ")V", "(Ljava//lang/String;)V", "(Ljava/lang/String;", "(I)[", "(I)[V"};
        for (String s : signatures) {
            check("getSignatureByNameAndSig malformed " + show(s),
                    ReflObject.getSignatureByNameAndSig(Overloads.class, "take", s, 13), null);
            check("getSignatureByNameAndSig malformed, nocheck " + show(s),
                    ReflObject.getSignatureByNameAndSig(Overloads.class, "prim", s, 13 | NORT), null);
            check("getMethodRTNameByNameAndSig malformed " + show(s),
                    ReflObject.getMethodRTNameByNameAndSig(Overloads.class, "prim", s, 5), null);
            check("doesClassHaveMethodAndSig malformed " + show(s),
                    ReflObject.doesClassHaveMethodAndSig(Overloads.class, "take", s, 5), 0);
            check("getCtorSignatureByNameAndSig malformed " + show(s),
                    ReflClass.getCtorSignatureByNameAndSig("zortest.refl.Overloads", s, 13), null);
        }
        String[] types = {"", "[", "[Q", "(I)V", "java..lang.String", ".x", "x.", "Ljava/lang/Number;x", ";", "[V", "V"};
        for (String t : types) {
            check("getTypeByFieldNameAndType malformed " + show(t),
                    ReflObject.getTypeByFieldNameAndType(ArrayFields.class, "num", t, 15), null);
            check("doesClassHaveFieldWithType malformed " + show(t),
                    ReflObject.doesClassHaveFieldWithType(ArrayFields.class, "any", t, 5), 0);
        }
    }

    private static void constructors() {
        Object[][] cases = {
            {"zortest.refl.Overloads", "(I)V", 13, "(I)V"},
            {"zortest.refl.Overloads", "(I)", 13, "(I)V"},
            {"zortest/refl/Overloads", "(I)", 13, "(I)V"},
            {"Lzortest/refl/Overloads;", "(I)", 13, "(I)V"},
            {"zortest.refl.Overloads", "(S)", 13, "(I)V"},
            {"zortest.refl.Overloads", "(S)", 9, null},
            {"zortest.refl.Overloads", "(J)", 13, "(J)V"},
            {"zortest.refl.Overloads", "(II)", 13, "(II)V"},
            {"zortest.refl.Overloads", "()", 13, "()V"},
            {"zortest.refl.Overloads", "(I)I", 5, null},
            {"zortest.refl.Overloads", "(I)I", 13, "(I)V"},
            {"zortest.refl.Overloads", "(Ljava/lang/String;)", 13, "(Ljava/lang/String;)V"},
            {"zortest.refl.Overloads", "(Ljava/lang/StringBuilder;)", 13, "(Ljava/lang/CharSequence;)V"},
            {"zortest.refl.Overloads", "(Ljava/lang/Object;)", 13, null},
            {"zortest.refl.Overloads", null, 13, null},
            {"zortest.refl.Derived", null, 13, "()V"},
            {"zortest.refl.Derived", "(I)", 13, null},
            {"zortest.refl.Base", "(I)", 13, "(I)V"},
            {"java.lang.Object", null, 13, "()V"},
            {"java.lang.String", "([C)", 13, "([C)V"},
            {"zortest.refl.Greeter", null, 13, null},
            {"[I", null, 13, null},
            {"no.such.Clazz", null, 13, null},
            {"", null, 13, null},
            {null, "()", 13, null},
        };
        for (Object[] c : cases) {
            check("getCtorSignatureByNameAndSig" + row(c),
                    ReflClass.getCtorSignatureByNameAndSig(str(c[0]), str(c[1]), num(c[2])), c[3]);
        }
    }

    private static void classExistence() {
        Object[][] cases = {
            {"java.lang.String", 1},
            {"java/lang/String", 1},
            {"Ljava/lang/String;", 1},
            {"java.util.Map$Entry", 1},
            {"java/util/Map$Entry", 1},
            {"java.util.Map.Entry", 0},
            {"[I", 1},
            {"[[D", 1},
            {"[Ljava/lang/String;", 1},
            {"[[Ljava.lang.String;", 1},
            {"[Lno/such/Clazz;", 0},
            {"zortest.refl.Overloads", 1},
            {"zortest/refl/BrokenInit", 1},
            {"zortest.refl.Greeter", 1},
            {"no.such.Clazz", 0},
            {"java.lang.string", 0},
            {"I", 0},
            {"[", 0},
            {"[V", 0},
            {"java..lang.String", 0},
            {"java.lang.String;", 0},
            {"", 0},
            {null, 0},
        };
        for (Object[] c : cases) {
            check("doesClassExist(" + show(c[0]) + ")", ReflObject.doesClassExist(str(c[0])), c[1]);
        }
    }

    private static void objects() {
        Object[][] cases = {
            // object, array depth, is array, primitive element, class name
            {"text", 0, 0, null, "java.lang.String"},
            {null, 0, 0, null, null},
            {new int[0], 1, 1, "I", "[I"},
            {new int[1][1], 2, 1, "I", "[[I"},
            {new double[1][1][1], 3, 1, "D", "[[[D"},
            {new boolean[0], 1, 1, "Z", "[Z"},
            {new char[0][], 2, 1, "C", "[[C"},
            {new String[0], 1, 1, null, "[Ljava.lang.String;"},
            {new String[2][], 2, 1, null, "[[Ljava.lang.String;"},
            {new Object[] {new int[0]}, 1, 1, null, "[Ljava.lang.Object;"},
            {String.class, 0, 0, null, "java.lang.String"},
            {int[].class, 0, 0, null, "[I"},
            {Class.class, 0, 0, null, "java.lang.Class"},
            {new AbstractMap.SimpleEntry<String, String>("k", "v"), 0, 0, null, "java.util.AbstractMap$SimpleEntry"},
        };
        for (Object[] c : cases) {
            String what = "(" + (c[0] == null ? "null" : c[0].getClass().getName()) + ")";
            check("getObjectArrayDepth" + what, ReflObject.getObjectArrayDepth(c[0]), c[1]);
            check("isObjectAnArray" + what, ReflObject.isObjectAnArray(c[0]), c[2]);
            check("isObjectPrimitiveArray" + what, ReflObject.isObjectPrimitiveArray(c[0]), c[3]);
            check("getClassName" + what, ReflUtil.getClassName(c[0]), c[4]);
        }
    }

    /** A class whose methods cannot be read (a parameter type is missing) gives no answers. */
    private static void unreadableMembers() throws Exception {
        Class<?> holder = loadWithoutDependency();
        boolean unreadable;
        try {
            holder.getDeclaredMethods();
            unreadable = false;
        } catch (NoClassDefFoundError e) {
            unreadable = true;
        }
        check("fixture: MissingDepHolder's methods are unreadable in its own loader", unreadable, true);
        Object[][] cases = {
            // the same queries on the readable class and on the unreadable one
            {"doesClassHaveMethod", ReflObject.doesClassHaveMethod(MissingDepHolder.class, "use", 9),
                ReflObject.doesClassHaveMethod(holder, "use", 9), 1, 0},
            {"doesClassHaveMethod own", ReflObject.doesClassHaveMethod(MissingDepHolder.class, "use", 8),
                ReflObject.doesClassHaveMethod(holder, "use", 8), 1, 0},
            {"doesClassHaveMethod inherited", ReflObject.doesClassHaveMethod(MissingDepHolder.class, "hashCode", 9),
                ReflObject.doesClassHaveMethod(holder, "hashCode", 9), 1, 0},
            {"doesClassHaveMethodAndSig",
                ReflObject.doesClassHaveMethodAndSig(MissingDepHolder.class, "use", "(Lzortest/refl/MissingDep;)V", 1),
                ReflObject.doesClassHaveMethodAndSig(holder, "use", "(Lzortest/refl/MissingDep;)V", 1), 1, 0},
            {"getSignatureByNameAndSig", ReflObject.getSignatureByNameAndSig(MissingDepHolder.class, "use", null, 13),
                ReflObject.getSignatureByNameAndSig(holder, "use", null, 13), "(Lzortest/refl/MissingDep;)V", null},
            {"getMethodNameUniqueMatch", ReflObject.getMethodNameUniqueMatch(MissingDepHolder.class, "USE", 1),
                ReflObject.getMethodNameUniqueMatch(holder, "USE", 1), "use", null},
            {"doesClassHaveField", ReflObject.doesClassHaveField(MissingDepHolder.class, "plain", 9),
                ReflObject.doesClassHaveField(holder, "plain", 9), 1, 1},
            {"getTypeByFieldName", ReflObject.getTypeByFieldName(MissingDepHolder.class, "plain", 15),
                ReflObject.getTypeByFieldName(holder, "plain", 15), "I", "I"},
        };
        for (Object[] c : cases) {
            check(c[0] + " on readable MissingDepHolder", c[1], c[3]);
            check(c[0] + " on unreadable MissingDepHolder", c[2], c[4]);
        }
    }

    /**
     * Fields that the JDK's reflection filter hides from getDeclaredFields are answered from the
     * class file, for the class and for the subclasses that inherit them.
     */
    private static void fieldsHiddenFromReflection() throws Exception {
        check("fixture: reflection shows no fields of ClassLoader", ClassLoader.class.getDeclaredFields().length, 0);
        Object[][] cases = {
            // class, name, flags, count, type by name
            {ClassLoader.class, "parent", 9, 1, "Ljava/lang/ClassLoader;"},
            {Class.class, "classLoader", 9, 1, "Ljava/lang/ClassLoader;"},
            {java.lang.invoke.MethodHandles.Lookup.class, "lookupClass", 9, 1, "Ljava/lang/Class;"},
            {java.lang.reflect.AccessibleObject.class, "override", 9, 1, "Z"},
            // package-private in java.lang.reflect: Method inherits it through Executable
            {Method.class, "override", 9, 1, "Z"},
            {Method.class, "override", 8, 0, null},
            // private: a class loader of one's own does not inherit it
            {OwnLoader.class, "parent", 9, 0, null},
            {ClassLoader.class, "noSuchField", 9, 0, null},
        };
        for (Object[] c : cases) {
            String what = row(new Object[] {c[0], c[1], c[2], null});
            check("hidden: doesClassHaveField" + what, ReflObject.doesClassHaveField(cls(c[0]), str(c[1]), num(c[2])), c[3]);
            check("hidden: getTypeByFieldName" + what,
                    ReflObject.getTypeByFieldName(cls(c[0]), str(c[1]), num(c[2]) | 6), c[4]);
        }
        check("hidden: getTypeByFieldNameAndType(ClassLoader, parent, java.lang.ClassLoader)",
                ReflObject.getTypeByFieldNameAndType(ClassLoader.class, "parent", "java.lang.ClassLoader", 15),
                "Ljava/lang/ClassLoader;");
        check("hidden: getFieldNameUniqueMatch(Class, CLASSLOADER)",
                ReflObject.getFieldNameUniqueMatch(Class.class, "CLASSLOADER", 1), "classLoader");
        // The public members for generated code come from the same index: a public field that
        // reflection hides is there, and of two fields of one name the one field resolution
        // finds (TwinA's, the first interface).
        check("hidden: describePublicMembers(Reflection) lists ALL_MEMBERS",
                com.morvik.javab.ReflPublic.describePublicMembers(Class.forName("jdk.internal.reflect.Reflection"))
                        .contains("field\tALL_MEMBERS\tLjava/util/Set;\t25\tjdk.internal.reflect.Reflection\n"),
                true);
        String twins = com.morvik.javab.ReflPublic.describePublicMembers(TwinBoth.class);
        check("hidden: describePublicMembers(TwinBoth) fields",
                twins.substring(0, twins.indexOf("ctor")),
                "field\tONLY_A\tLjava/lang/String;\t25\tzortest.refl.TwinA\n"
                        + "field\tTWIN\tI\t25\tzortest.refl.TwinA\n");
    }

    /** A class loader of the test's own, to inherit from ClassLoader. */
    static final class OwnLoader extends ClassLoader {}

    /**
     * A name that two different inherited fields share is ambiguous: no type and no unique name;
     * one field reached along two paths is not.
     */
    private static void ambiguousFields() {
        Object[][] cases = {
            // class, name, count, type by name, type for "I", unique name
            {TwinBoth.class, "TWIN", 2, null, null, null},
            {TwinBothChild.class, "TWIN", 2, null, null, null},
            {TwinBoth.class, "ONLY_A", 1, "Ljava/lang/String;", null, "ONLY_A"},
            {TwinDiamond.class, "TWIN", 1, "I", "I", "TWIN"},
            {TwinOwn.class, "TWIN", 1, "S", null, "TWIN"},
            {TwinA.class, "TWIN", 1, "I", "I", "TWIN"},
        };
        for (Object[] c : cases) {
            String what = row(new Object[] {c[0], c[1], null});
            check("ambiguous: doesClassHaveField" + what, ReflObject.doesClassHaveField(cls(c[0]), str(c[1]), 9), c[2]);
            check("ambiguous: getTypeByFieldName" + what, ReflObject.getTypeByFieldName(cls(c[0]), str(c[1]), 15), c[3]);
            check("ambiguous: getTypeByFieldNameAndType I" + what,
                    ReflObject.getTypeByFieldNameAndType(cls(c[0]), str(c[1]), "I", 15), c[4]);
            check("ambiguous: getFieldNameUniqueMatch" + what,
                    ReflObject.getFieldNameUniqueMatch(cls(c[0]), str(c[1]), 1), c[5]);
            check("ambiguous: describeField" + what,
                    ReflObject.describeField(cls(c[0]), str(c[1]), null, 15) != null, c[3] != null);
        }
    }

    /** The additions that list members and describe the selected one. */
    private static void memberDescriptions() throws Exception {
        check("describeMembers(Overloads-like String, valueOf) are all static methods",
                ReflObject.describeMembers(String.class, "VALUEOF", 9).split("\n").length,
                countDeclared(String.class, "valueOf"));
        check("describeMembers(String, valueOf, exact case) none for VALUEOF",
                ReflObject.describeMembers(String.class, "VALUEOF", 11), "");
        check("describeMembers(Animal, <init>)",
                ReflObject.describeMembers(zortest.reflfix.Animal.class, "<init>", 9),
                "ctor\t<init>\t()V\t1\tzortest.reflfix.Animal\nctor\t<init>\t(I)V\t1\tzortest.reflfix.Animal\n");
        check("describeMembers(Animal, <INIT>, loose case) none: <init> is exact",
                ReflObject.describeMembers(zortest.reflfix.Animal.class, "<INIT>", 9), "");
        check("describeMembers(TwinBoth, TWIN)",
                ReflObject.describeMembers(TwinBoth.class, "twin", 9),
                "field\tTWIN\tI\t25\tzortest.refl.TwinA\nfield\tTWIN\tJ\t25\tzortest.refl.TwinB\n");
        check("describeMethod(String, VALUEOF, (B))", ReflObject.describeMethod(String.class, "VALUEOF", "(B)", 13),
                "valueOf\t(I)Ljava/lang/String;\t9\tjava.lang.String");
        check("describeMethod(String, valueOf, none)", ReflObject.describeMethod(String.class, "valueOf", null, 13), null);
        check("describeField(Dog, kingdom)", ReflObject.describeField(zortest.reflfix.Dog.class, "KINGDOM", null, 13),
                "kingdom\tLjava/lang/String;\t9\tzortest.reflfix.Animal");
        // Declared members only, as javap -p lists them: private ones, bridges and constructors,
        // nothing inherited.
        check("describeDeclaredMembers(Derived)", ReflObject.describeDeclaredMembers(Derived.class, null, 0),
                "field\tsize\tI\t1\tzortest.refl.Derived\n"
                + "ctor\t<init>\t()V\t1\tzortest.refl.Derived\n"
                + "method\thook\t(I)V\t1\tzortest.refl.Derived\n"
                + "method\tmake\t()Ljava/lang/Object;\t4161\tzortest.refl.Derived\n"
                + "method\tmake\t()Ljava/lang/String;\t1\tzortest.refl.Derived\n"
                + "method\tname\t()Ljava/lang/String;\t1\tzortest.refl.Derived\n"
                + "method\tshared\t()I\t1\tzortest.refl.Derived\n");
        check("describeDeclaredMembers(Base, HIDDEN, loose): a private method",
                ReflObject.describeDeclaredMembers(Base.class, "HIDDEN", 1),
                "method\thidden\t()V\t2\tzortest.refl.Base\n");
        check("describeDeclaredMembers(Base, HIDDEN, exact case)",
                ReflObject.describeDeclaredMembers(Base.class, "HIDDEN", EXACT), "");
        check("describeDeclaredMembers(Dog, displayName): inherited, so not declared",
                ReflObject.describeDeclaredMembers(zortest.reflfix.Dog.class, "displayName", SUP), "");
        check("describeDeclaredMembers(Animal, <init>)",
                ReflObject.describeDeclaredMembers(zortest.reflfix.Animal.class, "<init>", 0),
                "ctor\t<init>\t()V\t1\tzortest.reflfix.Animal\nctor\t<init>\t(I)V\t1\tzortest.reflfix.Animal\n");
        check("describeDeclaredMembers(ChildJob): declares nothing",
                ReflObject.describeDeclaredMembers(ForeignClasses.get("zortest.foreign.ChildJob"), null, 0), "");
        check("describeDeclaredMembers(Job): the synthetic twin too",
                ReflObject.describeDeclaredMembers(ForeignClasses.get("zortest.foreign.Job"), null, 0),
                "method\tcancel\t()V\t1025\tzortest.foreign.Job\nmethod\tcancel\t()Z\t5121\tzortest.foreign.Job\n");
        check("describeDeclaredMembers(null)", ReflObject.describeDeclaredMembers(null, null, 0), "");
        check("getMembersError(String)", ReflObject.getMembersError(String.class), null);
        check("getMembersError(unreadable MissingDepHolder)", ReflObject.getMembersError(loadWithoutDependency()),
                "java.lang.NoClassDefFoundError: zortest/refl/MissingDep");
        check("getMembersError(null)", ReflObject.getMembersError(null), null);
    }

    private static int countDeclared(Class<?> c, String name) {
        int n = 0;
        for (Method m : c.getDeclaredMethods()) {
            n += m.getName().equals(name) && !m.isBridge() ? 1 : 0;
        }
        return n;
    }

    /** Defines MissingDepHolder in a loader that cannot load MissingDep. */
    private static Class<?> loadWithoutDependency() throws Exception {
        return defineInOwnLoader(MissingDepHolder.class, MissingDep.class.getName());
    }

    /**
     * A copy of a class, defined by a loader of its own from the same class file. The loader
     * refuses the hidden class names and leaves every other class to the test's loader.
     */
    private static Class<?> defineInOwnLoader(Class<?> original, final String... hidden) throws Exception {
        final String copyName = original.getName();
        final byte[] bytes = readAll(ReflHelpersTest.class.getClassLoader()
                .getResourceAsStream(copyName.replace('.', '/') + ".class"));
        ClassLoader loader = new ClassLoader(ReflHelpersTest.class.getClassLoader()) {
            @Override
            protected Class<?> loadClass(String name, boolean resolve) throws ClassNotFoundException {
                if (Arrays.asList(hidden).contains(name)) {
                    throw new ClassNotFoundException(name);
                }
                if (!name.equals(copyName)) {
                    return super.loadClass(name, resolve);
                }
                synchronized (getClassLoadingLock(name)) {
                    Class<?> c = findLoadedClass(name);
                    return c != null ? c : defineClass(name, bytes, 0, bytes.length);
                }
            }
        };
        return Class.forName(copyName, false, loader);
    }

    private static byte[] readAll(InputStream in) throws IOException {
        try {
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            byte[] buf = new byte[4096];
            for (int n; (n = in.read(buf)) > 0; ) {
                out.write(buf, 0, n);
            }
            return out.toByteArray();
        } finally {
            in.close();
        }
    }

    /** Every kind of query on BrokenInit must leave it uninitialised. */
    private static void noInitialisation() {
        check("doesClassExist(BrokenInit)", ReflObject.doesClassExist("zortest.refl.BrokenInit"), 1);
        check("getCtorSignatureByNameAndSig(BrokenInit)",
                ReflClass.getCtorSignatureByNameAndSig("zortest.refl.BrokenInit", null, 13), "(I)V");
        check("getSignatureByNameAndSig(BrokenInit, m)",
                ReflObject.getSignatureByNameAndSig(BrokenInit.class, "m", null, 13), "()I");
        check("getTypeByFieldName(BrokenInit, x)", ReflObject.getTypeByFieldName(BrokenInit.class, "x", 15), "I");
        check("doesClassHaveMethodAndSig(Overloads, accept, BrokenInit)",
                ReflObject.doesClassHaveMethodAndSig(Overloads.class, "accept", "(Lzortest/refl/BrokenInit;)", 5), 0);
        check("BrokenInit's static initialiser has not run", InitProbe.brokenInitRan, false);
    }

    private static int bridgeReads() throws Exception {
        Method m = Class.forName("com.morvik.javab.ReflIndex").getDeclaredMethod("bridgeReadCount");
        m.setAccessible(true);
        return (Integer) m.invoke(null);
    }

    /**
     * A class's bridges are decided when a question first reaches a member of a bridge's name:
     * a question of another name reads no class file, and the first of the bridge's name reads
     * it once, with the answers the bridges' rule gives.
     */
    private static void bridgesDecidedWhenAsked() throws Exception {
        boolean bridged = false;
        for (Method m : LazyBridge.class.getDeclaredMethods()) {
            bridged |= m.isBridge() && m.getName().equals("make") && m.getReturnType() == Object.class;
        }
        check("fixture: LazyBridge.make()Object is a bridge", bridged, true);
        int before = bridgeReads();
        check("bridges when asked: doesClassHaveMethod(LazyBridge, plain, 3)",
                ReflObject.doesClassHaveMethod(LazyBridge.class, "plain", SUP | EXACT), 1);
        check("bridges when asked: getSignatureByNameAndSig(LazyBridge, shared, null, 13)",
                ReflObject.getSignatureByNameAndSig(LazyBridge.class, "shared", null, 13), "()I");
        check("bridges when asked: questions of other names read no class file", bridgeReads() - before, 0);
        check("bridges when asked: doesClassHaveMethod(LazyBridge, make, 3)",
                ReflObject.doesClassHaveMethod(LazyBridge.class, "make", SUP | EXACT), 1);
        check("bridges when asked: describeMethod(LazyBridge, make, null, 3)",
                ReflObject.describeMethod(LazyBridge.class, "make", null, SUP | EXACT),
                "make\t()Ljava/lang/String;\t1\t" + LazyBridge.class.getName());
        check("bridges when asked: the bridge's name reads the class file once", bridgeReads() - before, 1);
        check("bridges when asked: describeMembers(LazyBridge, null, 3) leaves the bridge out",
                ReflObject.describeMembers(LazyBridge.class, null, SUP | EXACT).contains("make\t()Ljava/lang/Object;"),
                false);
        check("bridges when asked: later questions read nothing more", bridgeReads() - before, 1);
    }

    private static int scans() throws Exception {
        Method m = Class.forName("com.morvik.javab.ReflIndex").getDeclaredMethod("scanCount");
        m.setAccessible(true);
        return (Integer) m.invoke(null);
    }

    /** A class is scanned once; every later query about it, of any kind, uses the stored scan. */
    private static void cache() throws Exception {
        ReflObject.doesClassHaveMethod(Object.class, "hashCode", 9);
        int before = scans();
        List<Object> first = cacheProbeAnswers();
        check("first queries scan CacheProbe and CacheProbeBase, once each", scans() - before, 2);
        int afterFirst = scans();
        List<Object> second = cacheProbeAnswers();
        check("repeated queries scan nothing", scans() - afterFirst, 0);
        check("repeated queries answer the same", second, first);
        check("CacheProbe answers", first, Arrays.<Object>asList("(I)I", "I", 1, 1, "J", 1, "()V"));
    }

    private static List<Object> cacheProbeAnswers() {
        return Arrays.<Object>asList(
                ReflObject.getSignatureByNameAndSig(CacheProbe.class, "probe", "(S)", 13),
                ReflObject.getMethodRTNameByNameAndSig(CacheProbe.class, "probe", "(I)", 5),
                ReflObject.doesClassHaveMethodAndSig(CacheProbe.class, "PROBE", "(I)I", 1),
                ReflObject.doesClassHaveField(CacheProbe.class, "depth", 9),
                ReflObject.getTypeByFieldNameAndType(CacheProbe.class, "depth", "I", 15),
                ReflObject.doesClassHaveMethod(CacheProbe.class, "probe", 8),
                ReflClass.getCtorSignatureByNameAndSig("zortest.refl.CacheProbe", null, 13));
    }

    /** Threads that query a class for the first time at once all get the right answer. */
    private static void concurrentQueries() throws Exception {
        ExecutorService pool = Executors.newFixedThreadPool(8);
        try {
            List<Future<String>> results = new ArrayList<Future<String>>();
            for (int t = 0; t < 8; t++) {
                results.add(pool.submit(new Callable<String>() {
                    @Override
                    public String call() {
                        String answer = null;
                        for (int i = 0; i < 200; i++) {
                            answer = ReflObject.getSignatureByNameAndSig(TreeMap.class, "put",
                                    "(Ljava/lang/String;Ljava/lang/Integer;)", 13);
                        }
                        return answer;
                    }
                }));
            }
            for (Future<String> f : results) {
                check("concurrent getSignatureByNameAndSig(TreeMap, put)", f.get(),
                        "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;");
            }
        } finally {
            pool.shutdown();
        }
    }
}
