package com.morvik.javab;

import com.morvik.javab.ReflIndex.Member;
import com.morvik.javab.ReflDescriptors.Query;

/**
 * Reflection queries about classes, their methods and fields, and about objects, for native code
 * that calls them through JNI.
 *
 * <p><b>Flags</b> (the last argument of the member queries) are a bitwise or of
 * {@link #CHECK_SUPERCLASSES}, {@link #METHODNAME_MATCH_EXACTCASE}, {@link #DATA_PROMOTION_MATCH}
 * and {@link #RETURNTYPE_NOCHECK}; the zero-valued names stand for the absence of a bit. Other
 * bits are ignored.
 * <ul>
 * <li>Names match case-insensitively (as by {@code toLowerCase(Locale.ROOT)}) unless
 *     {@code METHODNAME_MATCH_EXACTCASE} is set.</li>
 * <li>Without {@code CHECK_SUPERCLASSES} only the members the class itself declares count, whatever
 *     their access. With it, the members it inherits count as well, as Java inherits them
 *     (JLS 8.3, 8.4.8, 9.3, 9.4.1): from each direct supertype, the members of that supertype
 *     (its own and what it inherited in turn) that are not private and are accessible in the
 *     class's package, so public and protected ones, and package-private ones only when declared
 *     in the same runtime package (the same package name and the same defining class loader).
 *     Static methods of interfaces are never inherited; static fields and static methods of
 *     classes and the constants of interfaces are. Methods are told apart by name and full
 *     descriptor, so methods that differ in their return type alone (as Kotlin and Scala emit them)
 *     are all members. A method that another one with the same name and descriptor overrides or
 *     hides counts once, as the one declared nearest to the class (JVMS 5.4.3.3: a class's method
 *     before an interface's; among interfaces the most derived, never one that another interface
 *     overrides along some path; of two unrelated ones a default before an abstract one, else the
 *     one reached through the later direct supertype). A field hides every field of the same name in the supertypes. Two different fields of one name
 *     that reach the class from two supertypes make the name ambiguous: both count, and no query
 *     that selects one field by name answers for it. Fields that the JDK's reflection filter hides
 *     from {@code getDeclaredFields} count as declared (read from the class file). A member that
 *     is not inherited hides nothing. Interfaces do not inherit the members of {@code java.lang.Object}. A compiler's
 *     bridge method whose code calls a method of its own class with its name (a covariant or
 *     erasure bridge) is never counted; every other bridge (javac's visibility bridges, Kotlin's
 *     size() for getSize()) is a member like any method.</li>
 * <li>Signatures are JNI method descriptors, "(ILjava/lang/String;)V". The return type may be
 *     left out, "(I)", and is then not checked. A given return type must match exactly unless
 *     {@code RETURNTYPE_NOCHECK} is set, in which case it is ignored (but must still be well
 *     formed). Class names inside a signature may be dotted: "(Ljava.lang.String;)V".</li>
 * <li>Field types are JNI field descriptors ("I", "[[D", "Ljava/lang/String;") or plain class names
 *     ("java.lang.String", "java/util/Map$Entry"). A single primitive letter always means the
 *     primitive type; "V" is no field type.</li>
 * <li>Without {@code DATA_PROMOTION_MATCH} argument and field types must be equal. With it, a
 *     query type also matches a member type it converts to by widening: primitive widening
 *     (JLS 5.1.2: byte to short, int, long, float, double; char to int; ...) or reference widening
 *     (a subclass or implementing class for its supertype, any reference or array for Object,
 *     arrays for Cloneable and Serializable, array covariance). There is no boxing. For a field the
 *     query type is the type of a value to be stored in it. A reference type that no loader in
 *     reach knows (the class's own, the thread's context loader, this library's, the system
 *     loader) matches only itself and Object.</li>
 * <li>Selection of one member: without a signature or type, the name must select exactly one
 *     member. With one, an exact match wins; if there are several exact matches there is no
 *     answer; otherwise, with promotion, the most specific of the matches wins as in Java's
 *     overload resolution (JLS 15.12.2.5). A tie gives no answer, never an arbitrary pick. A
 *     synthetic member selects only when no declared one matches.</li>
 * </ul>
 *
 * <p><b>Answers.</b> Signatures and types are JNI descriptors as {@code javap -s} prints them
 * ("(I)Ljava/lang/String;", "I", "[[D", "Ljava/util/Map$Entry;", "V" for a void return). Member
 * names are answered as declared. No method throws: null arguments, unknown classes, malformed
 * signatures or types and classes whose members cannot be read give no answer (null or 0). Only
 * virtual machine errors such as {@link OutOfMemoryError} pass through. No query initialises a
 * class.
 *
 * <p>A class is scanned on the first query about it; later queries use the stored result.
 */
public final class ReflObject {
    private ReflObject() {}

    /** Look in the class itself only (no bit). */
    public static final int CHECK_NOSUPERCLASSES = 0;
    /** Look in the superclasses and superinterfaces as well. */
    public static final int CHECK_SUPERCLASSES = 1;
    /** Match names case-insensitively (no bit). */
    public static final int METHODNAME_MATCH_LOOSE = 0;
    /** Match names with exact case. */
    public static final int METHODNAME_MATCH_EXACTCASE = 2;
    /** Argument and field types must match exactly (no bit). */
    public static final int DATA_NOPROMOTION_MATCH = 0;
    /** Argument and field types may match by widening conversion. */
    public static final int DATA_PROMOTION_MATCH = 4;
    /** Check a return type given in the signature (no bit). */
    public static final int RETURNTYPE_CHECK = 0;
    /** Ignore a return type given in the signature. */
    public static final int RETURNTYPE_NOCHECK = 8;

    /**
     * Full descriptor of the one method selected by name and signature.
     *
     * @param type the class to look in
     * @param name the method name
     * @param signature a JNI method descriptor, possibly without return type; null to select by
     *     name alone
     * @param flags matching flags
     * @return the method's descriptor, e.g. "(I)Ljava/lang/String;"; null if no single method is
     *     selected or the signature is malformed
     */
    public static String getSignatureByNameAndSig(Class<?> type, String name, String signature, int flags) {
        Member m = selectMethod(type, name, signature, flags);
        return m == null ? null : m.descriptor;
    }

    /**
     * Return type of the one method selected by name and signature.
     *
     * @param type the class to look in
     * @param name the method name
     * @param signature a JNI method descriptor, possibly without return type; null to select by
     *     name alone
     * @param flags matching flags
     * @return the return type's descriptor ("I", "Ljava/lang/String;", "V"); null if no single
     *     method is selected or the signature is malformed
     */
    public static String getMethodRTNameByNameAndSig(Class<?> type, String name, String signature, int flags) {
        Member m = selectMethod(type, name, signature, flags);
        return m == null ? null : m.returnDesc;
    }

    /**
     * Number of methods with a matching name; each overload counts, an override counts once, and
     * with {@code CHECK_SUPERCLASSES} only inherited methods count besides the class's own.
     *
     * @param type the class to look in
     * @param name the method name
     * @param flags matching flags ({@code RETURNTYPE_*} and {@code DATA_*} have no effect here)
     * @return the number of methods, 0 for none or null arguments
     */
    public static int doesClassHaveMethod(Class<?> type, String name, int flags) {
        return ReflIndex.methods(type, name, flags).length;
    }

    /**
     * Number of methods that match name and signature.
     *
     * @param type the class to look in
     * @param name the method name
     * @param signature a JNI method descriptor, possibly without return type; required
     * @param flags matching flags
     * @return the number of matching methods (exact ones and, with promotion, those reached by
     *     widening), 0 for none, a null or malformed signature, or null arguments
     */
    public static int doesClassHaveMethodAndSig(Class<?> type, String name, String signature, int flags) {
        Query q = ReflDescriptors.parseSignature(signature);
        if (q == null || type == null) {
            return 0;
        }
        return ReflMatch.count(ReflIndex.methods(type, name, flags), q, flags, ReflIndex.info(type));
    }

    /**
     * The name, as declared, of the only method that matches the given name, useful with loose
     * case ("tostring" gives "toString" on a class with one toString()). Each overload is a method
     * of its own, so a name that several overloads share gives no answer.
     *
     * @param type the class to look in
     * @param name the name to match
     * @param flags matching flags ({@code CHECK_SUPERCLASSES} and {@code METHODNAME_MATCH_EXACTCASE}
     *     apply)
     * @return the method's name as declared; null unless exactly one method matches
     */
    public static String getMethodNameUniqueMatch(Class<?> type, String name, int flags) {
        return ReflIndex.uniqueName(ReflIndex.methods(type, name, flags));
    }

    /**
     * Number of fields with a matching name (a hidden field, and one that is not inherited, does not
     * count).
     *
     * @param type the class to look in
     * @param name the field name
     * @param flags matching flags ({@code CHECK_SUPERCLASSES} and {@code METHODNAME_MATCH_EXACTCASE}
     *     apply)
     * @return the number of fields, 0 for none or null arguments
     */
    public static int doesClassHaveField(Class<?> type, String name, int flags) {
        return ReflIndex.fields(type, name, flags).length;
    }

    /**
     * Number of fields that match name and type.
     *
     * @param type the class to look in
     * @param name the field name
     * @param fieldType a field descriptor or class name; required
     * @param flags matching flags; with promotion a field matches if a value of {@code fieldType}
     *     can be stored in it by widening
     * @return the number of matching fields, 0 for none, a null or malformed type, or null arguments
     */
    public static int doesClassHaveFieldWithType(Class<?> type, String name, String fieldType, int flags) {
        Query q = ReflDescriptors.parseType(fieldType);
        if (q == null || type == null) {
            return 0;
        }
        return ReflMatch.count(ReflIndex.fields(type, name, flags), q, flags, ReflIndex.info(type));
    }

    /**
     * Type of the one field that the name selects.
     *
     * @param type the class to look in
     * @param name the field name
     * @param flags matching flags ({@code CHECK_SUPERCLASSES} and {@code METHODNAME_MATCH_EXACTCASE}
     *     apply)
     * @return the field's descriptor ("I", "[[D", "Ljava/lang/String;"); null if no field or
     *     several fields match
     */
    public static String getTypeByFieldName(Class<?> type, String name, int flags) {
        Member m = selectField(type, name, null, flags);
        return m == null ? null : m.descriptor;
    }

    /**
     * Type of the one field selected by name and type.
     *
     * @param type the class to look in
     * @param name the field name
     * @param fieldType a field descriptor or class name; required
     * @param flags matching flags; with promotion a field matches if a value of {@code fieldType}
     *     can be stored in it by widening, and the most specific such field wins
     * @return the field's descriptor; null if no single field is selected, or the type is null or
     *     malformed
     */
    public static String getTypeByFieldNameAndType(Class<?> type, String name, String fieldType, int flags) {
        if (fieldType == null) {
            return null;
        }
        Member m = selectField(type, name, fieldType, flags);
        return m == null ? null : m.descriptor;
    }

    /**
     * The name, as declared, of the only field that matches the given name, useful with loose case
     * ("Count" gives "count" unless another case variant such as "COUNT" exists too). A hidden
     * field does not count.
     *
     * @param type the class to look in
     * @param name the name to match
     * @param flags matching flags ({@code CHECK_SUPERCLASSES} and {@code METHODNAME_MATCH_EXACTCASE}
     *     apply)
     * @return the field's name as declared; null unless exactly one field matches
     */
    public static String getFieldNameUniqueMatch(Class<?> type, String name, int flags) {
        return ReflIndex.uniqueName(ReflIndex.fields(type, name, flags));
    }

    /**
     * Whether a class of that name can be found, without initialising it. The name may be dotted
     * or slashed ("java.lang.String", "java/lang/String", "java.util.Map$Entry"), an "Lname;"
     * descriptor, or an array descriptor ("[I", "[Ljava/lang/String;"). A bare primitive letter
     * ("I") names a class "I", not the primitive type. The class is looked for through the thread's
     * context class loader, then this library's loader, then the system class loader.
     *
     * @param className the class name
     * @return 1 if found (also when its static initialiser would fail), 0 otherwise
     */
    public static int doesClassExist(String className) {
        return ReflMatch.findClass(ReflDescriptors.binaryName(className), null) != null ? 1 : 0;
    }

    /**
     * Whether the object is an array.
     *
     * @param o any object
     * @return 1 for an array, 0 otherwise and for null
     */
    public static int isObjectAnArray(Object o) {
        return o != null && o.getClass().isArray() ? 1 : 0;
    }

    /**
     * Number of array dimensions of the object's class.
     *
     * @param o any object
     * @return 2 for an {@code int[][]} or {@code String[][]}, 0 for a non-array or null
     */
    public static int getObjectArrayDepth(Object o) {
        int depth = 0;
        for (Class<?> c = o == null ? null : o.getClass(); c != null && c.isArray(); c = c.getComponentType()) {
            depth++;
        }
        return depth;
    }

    /**
     * The primitive element type of an array of primitives, of any depth.
     *
     * @param o any object
     * @return the innermost component type's descriptor letter ("I" for {@code int[]} and
     *     {@code int[][]}, "Z" for {@code boolean[]}); null for arrays of references, non-arrays
     *     and null
     */
    public static String isObjectPrimitiveArray(Object o) {
        if (o == null || !o.getClass().isArray()) {
            return null;
        }
        Class<?> c = o.getClass();
        while (c.isArray()) {
            c = c.getComponentType();
        }
        return c.isPrimitive() ? ReflDescriptors.descriptor(c) : null;
    }

    // ---------------------------------------------------------------------------------------
    // Additions beyond the native layer's sixteen methods: member listings with staticness and
    // the declaring class, and the error that keeps a class's members from being read. The
    // zor-reflect program calls them.

    /**
     * The Java error that keeps the members of the class, or of one of its supertypes, from being
     * read (a parameter type that cannot be loaded, say), as its toString gives it:
     * "java.lang.NoClassDefFoundError: a/Missing". The other queries answer as if such members did
     * not exist.
     *
     * @param type the class
     * @return the error's description; null if every member can be read, or for null
     */
    public static String getMembersError(Class<?> type) {
        return ReflIndex.problem(type);
    }

    /**
     * Describes members, one line each, ended by "\n", fields first, then constructors, then
     * methods, each group sorted by name and descriptor. A line holds five fields separated by
     * tabs: the kind ("field", "ctor" or "method"), the name as declared ("&lt;init&gt;" for a
     * constructor), the descriptor, the modifiers as a decimal {@link Modifier} value, and the
     * declaring class's name as {@link Class#getName()} gives it. In the name, descriptor and class
     * name, a backslash, tab or line feed is written as "\\", "\t" or "\n".
     *
     * @param type the class to look in
     * @param name the name to match (the matching flags apply; "&lt;init&gt;" selects the
     *     constructors); null for every member
     * @param flags matching flags ({@code CHECK_SUPERCLASSES} and {@code METHODNAME_MATCH_EXACTCASE}
     *     apply)
     * @return the lines, "" for none or null class
     */
    public static String describeMembers(Class<?> type, String name, int flags) {
        if (type == null) {
            return "";
        }
        ReflIndex.ClassInfo info = ReflIndex.info(type);
        boolean all = (flags & CHECK_SUPERCLASSES) != 0;
        boolean exact = (flags & METHODNAME_MATCH_EXACTCASE) != 0;
        java.util.List<Member> fields = new java.util.ArrayList<Member>();
        java.util.List<Member> methods = new java.util.ArrayList<Member>();
        java.util.List<Member> ctors = new java.util.ArrayList<Member>();
        if (name == null) {
            addAll(fields, all ? info.allFieldList() : info.ownFieldList());
            addAll(methods, all ? info.allMethodList() : info.ownMethodList());
            addAll(ctors, info.constructors);
        } else {
            addAll(fields, ReflIndex.fields(type, name, flags));
            addAll(methods, ReflIndex.methods(type, name, flags));
            // "<init>" is no name a method can have: it names the constructors in any case mode.
            if (name.equals("<init>")) {
                addAll(ctors, info.constructors);
            }
        }
        StringBuilder out = new StringBuilder();
        describe(out, "field", fields);
        describe(out, "ctor", ctors);
        describe(out, "method", methods);
        return out.toString();
    }

    /**
     * Describes the members that the class itself declares, as {@code javap -p} lists them: every
     * field, constructor and method whatever its access, bridge and synthetic methods included,
     * in the lines of {@link #describeMembers} (the modifiers hold the class file's bridge (0x40)
     * and synthetic (0x1000) bits of a method). The static initialiser is no member and is left
     * out. A field that the JDK's reflection filter hides is listed as {@link #describeMembers}
     * lists it.
     *
     * @param type the class to look in
     * @param name the name to match ({@code METHODNAME_MATCH_EXACTCASE} applies, the other flags
     *     do not; "&lt;init&gt;" selects the constructors); null for every declared member
     * @param flags matching flags
     * @return the lines, "" for none or null class
     */
    public static String describeDeclaredMembers(Class<?> type, String name, int flags) {
        if (type == null) {
            return "";
        }
        ReflIndex.ClassInfo info = ReflIndex.info(type);
        java.util.List<Member> fields = new java.util.ArrayList<Member>();
        java.util.List<Member> methods = new java.util.ArrayList<Member>();
        java.util.List<Member> ctors = new java.util.ArrayList<Member>();
        addNamed(fields, info.ownFieldList(), name, flags);
        addNamed(methods, info.declaredMethodList(), name, flags);
        // "<init>" is no name a method can have: it names the constructors in any case mode.
        if (name == null || name.equals("<init>")) {
            addAll(ctors, info.constructors);
        }
        StringBuilder out = new StringBuilder();
        describe(out, "field", fields);
        describe(out, "ctor", ctors);
        describe(out, "method", methods);
        return out.toString();
    }

    /** The members of the list that the name matches under the flags; all of them for no name. */
    private static void addNamed(java.util.List<Member> to, java.util.List<Member> from, String name, int flags) {
        if (from == null) {
            return;
        }
        boolean exact = (flags & METHODNAME_MATCH_EXACTCASE) != 0;
        String folded = name == null || exact ? name : ReflIndex.fold(name);
        for (Member m : from) {
            if (name == null || (exact ? m.name.equals(name) : ReflIndex.fold(m.name).equals(folded))) {
                to.add(m);
            }
        }
    }

    /**
     * Describes the one method that {@link #getSignatureByNameAndSig} selects, as one line of
     * {@link #describeMembers} without its kind and line end: name, descriptor, modifiers,
     * declaring class.
     *
     * @return the description; null if no single method is selected
     */
    public static String describeMethod(Class<?> type, String name, String signature, int flags) {
        Member m = selectMethod(type, name, signature, flags);
        return m == null ? null : row(new StringBuilder(), m).toString();
    }

    /**
     * Describes the one field that {@link #getTypeByFieldName} (no type) or
     * {@link #getTypeByFieldNameAndType} selects, as {@link #describeMethod} describes a method.
     *
     * @return the description; null if no single field is selected
     */
    public static String describeField(Class<?> type, String name, String fieldType, int flags) {
        Member m = selectField(type, name, fieldType, flags);
        return m == null ? null : row(new StringBuilder(), m).toString();
    }

    private static void addAll(java.util.List<Member> to, Iterable<Member> from) {
        if (from != null) {
            for (Member m : from) {
                to.add(m);
            }
        }
    }

    private static void addAll(java.util.List<Member> to, Member[] from) {
        if (from != null) {
            addAll(to, java.util.Arrays.asList(from));
        }
    }

    /** Appends one line per member, sorted by name and descriptor, as {@link #describeMembers} does. */
    static void describe(StringBuilder out, String kind, java.util.List<Member> members) {
        java.util.Collections.sort(members, new java.util.Comparator<Member>() {
            @Override
            public int compare(Member a, Member b) {
                int c = a.name.compareTo(b.name);
                return c != 0 ? c : a.descriptor.compareTo(b.descriptor);
            }
        });
        for (Member m : members) {
            row(out.append(kind).append('\t'), m).append('\n');
        }
    }

    private static StringBuilder row(StringBuilder out, Member m) {
        escaped(out, m.name).append('\t');
        escaped(out, m.descriptor).append('\t').append(m.modifiers).append('\t');
        return escaped(out, m.owner.getName());
    }

    /**
     * Appends text with backslash, tab and line feed escaped ("\\", "\t", "\n"), so that a name
     * that holds them (the class file allows both) cannot split a description line.
     */
    private static StringBuilder escaped(StringBuilder out, String text) {
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c == '\\') {
                out.append("\\\\");
            } else if (c == '\t') {
                out.append("\\t");
            } else if (c == '\n') {
                out.append("\\n");
            } else {
                out.append(c);
            }
        }
        return out;
    }

    private static Member selectField(Class<?> type, String name, String fieldType, int flags) {
        return selectMember(false, type, name, fieldType, flags);
    }

    private static Member selectMethod(Class<?> type, String name, String signature, int flags) {
        return selectMember(true, type, name, signature, flags);
    }

    /** The one method (or field) that the name and the signature (or type), if any, select. */
    private static Member selectMember(boolean method, Class<?> type, String name, String detail, int flags) {
        Query q = null;
        if (detail != null) {
            q = method ? ReflDescriptors.parseSignature(detail) : ReflDescriptors.parseType(detail);
            if (q == null) {
                return null;
            }
        }
        if (type == null) {
            return null;
        }
        ReflIndex.ClassInfo info = ReflIndex.info(type);
        return method ? ReflMatch.select(ReflIndex.methods(type, name, flags), q, flags, info)
                : ReflMatch.selectField(ReflIndex.fields(type, name, flags), q, flags, info);
    }
}
