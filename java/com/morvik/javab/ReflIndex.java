package com.morvik.javab;

import java.lang.ref.WeakReference;
import java.lang.reflect.Constructor;
import java.lang.reflect.Field;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * Per-class member index shared by {@link ReflObject} and {@link ReflClass}; {@link ReflMatch}
 * holds the matching rules, {@link ReflDescriptors} the descriptors, {@link ReflClassFile} the
 * class-file reader.
 *
 * <p>A class is scanned once, on the first query about it; the result is kept with the class
 * itself (a {@link ClassValue}), so it never keeps a class or its loader alive. Nothing here
 * initialises a class, and nothing here throws for bad input or unreadable classes: the entry
 * points answer {@code null} or an empty array instead.
 */
final class ReflIndex {
    private ReflIndex() {}

    private static final AtomicInteger SCANS = new AtomicInteger();

    private static final ClassValue<ClassInfo> INFO = new ClassValue<ClassInfo>() {
        @Override
        protected ClassInfo computeValue(Class<?> type) {
            return ClassInfo.scan(type);
        }
    };

    /** Number of class scans so far; a repeated query about a scanned class must not add one. */
    static int scanCount() {
        return SCANS.get();
    }

    private static final AtomicInteger BRIDGE_READS = new AtomicInteger();

    /** Number of class files read so far to decide bridges; a question that meets no bridge adds none. */
    static int bridgeReadCount() {
        return BRIDGE_READS.get();
    }

    // ---------------------------------------------------------------------------------------
    // Members and per-class tables

    /** A method, constructor or field, with everything the matching needs precomputed. */
    static final class Member {
        final String name;
        final Class<?> owner;
        /** The declaration's access and static modifiers ({@link Modifier}). */
        final int modifiers;
        /** Parameter types of a method or constructor; for a field, its type alone. */
        final Class<?>[] types;
        final String[] typeDescs;
        /** Return type descriptor of a method or constructor ("V"); null for a field. */
        final String returnDesc;
        /** What the queries answer: "(I)J" for a method or constructor, "I" for a field. */
        final String descriptor;
        /**
         * Members with equal keys override or hide each other along the hierarchy: the name for a
         * field, the name and full descriptor for a method, as the virtual machine tells methods
         * apart (a class file may hold methods that differ in their return type alone).
         */
        final String key;
        /**
         * A compiler's bridge that stands for a method of its own class of the same name (a
         * covariant or erasure bridge, see {@link #declaredMethods}): it overrides along the
         * hierarchy, but is never answered. Every other bridge is a member like any method.
         * Decided by {@link #ownBridge()} when a question first reaches a member of the bridge's
         * name: null for any member that is no bridge.
         */
        private final Bridges bridges;
        /** For a bridge, what {@link #ownBridge()} answers when the class file cannot be read. */
        private final boolean ownWithoutFile;
        /** Made by a compiler, not written in the source; a declared twin is preferred to it. */
        final boolean synthetic;

        private Member(String name, Class<?> owner, int modifiers, Class<?>[] types, Class<?> returnType,
                Bridges bridges, boolean ownWithoutFile, boolean synthetic) {
            this.name = name;
            this.owner = owner;
            this.modifiers = modifiers;
            this.bridges = bridges;
            this.ownWithoutFile = ownWithoutFile;
            this.synthetic = synthetic;
            this.types = types;
            this.typeDescs = new String[types.length];
            for (int i = 0; i < types.length; i++) {
                typeDescs[i] = ReflDescriptors.descriptor(types[i]);
            }
            if (returnType == null) {
                this.returnDesc = null;
                this.descriptor = typeDescs[0];
                this.key = name;
            } else {
                // One builder for the whole descriptor, large enough for most.
                StringBuilder text = new StringBuilder(64).append('(');
                for (String d : typeDescs) {
                    text.append(d);
                }
                this.returnDesc = ReflDescriptors.descriptor(returnType);
                this.descriptor = text.append(')').append(returnDesc).toString();
                this.key = name + descriptor;
            }
        }

        /**
         * A method; a bridge never counts as synthetic here: one that is a member stands for a
         * method that a Java compiler sees (a non-public superclass's, or the one it calls).
         */
        static Member of(Method m, Bridges bridges, boolean ownWithoutFile) {
            return new Member(m.getName(), m.getDeclaringClass(), m.getModifiers(), m.getParameterTypes(),
                    m.getReturnType(), bridges, ownWithoutFile, m.isSynthetic() && !m.isBridge());
        }

        /** Whether the member is a bridge that stands for a method of its own class of its name. */
        boolean ownBridge() {
            return bridges != null && bridges.own(key, ownWithoutFile);
        }

        static Member of(Constructor<?> c) {
            return new Member("<init>", c.getDeclaringClass(), c.getModifiers(), c.getParameterTypes(),
                    void.class, null, false, c.isSynthetic());
        }

        static Member of(Field f) {
            return new Member(f.getName(), f.getDeclaringClass(), f.getModifiers(), new Class<?>[] {f.getType()},
                    null, null, false, f.isSynthetic());
        }

        static Member field(String name, Class<?> owner, int modifiers, Class<?> fieldType) {
            return new Member(name, owner, modifiers, new Class<?>[] {fieldType}, null, null, false,
                    (modifiers & SYNTHETIC) != 0);
        }
    }

    static final Member[] NONE = new Member[0];

    /**
     * The bridges of one class that stand for a method of the class itself, as its class file
     * tells ({@link ReflClassFile#ownBridges}); the file is read when a question first reaches a
     * bridge, so that a question that meets none reads no class file.
     */
    static final class Bridges {
        private final Class<?> type;
        /** Written once, before {@link #read}; null if the class file cannot be read. */
        private Map<String, Boolean> own;
        private volatile boolean read;

        Bridges(Class<?> type) {
            this.type = type;
        }

        /** Whether the bridge of that name and descriptor stands for a method of the class. */
        boolean own(String key, boolean ownWithoutFile) {
            if (!read) {
                synchronized (this) {
                    if (!read) {
                        BRIDGE_READS.incrementAndGet();
                        try {
                            own = ReflClassFile.ownBridges(type);
                        } catch (LinkageError e) {
                            own = null;
                        }
                        read = true;
                    }
                }
            }
            return own != null ? own.containsKey(key) : ownWithoutFile;
        }
    }

    /** The members that are no bridge standing for their own class's method; the array itself if all are. */
    static Member[] withoutOwnBridges(Member[] members) {
        int kept = 0;
        for (Member m : members) {
            if (!m.ownBridge()) {
                kept++;
            }
        }
        if (kept == members.length) {
            return members;
        }
        Member[] result = new Member[kept];
        int at = 0;
        for (Member m : members) {
            if (!m.ownBridge()) {
                result[at++] = m;
            }
        }
        return result;
    }

    /** The class file's ACC_SYNTHETIC bit, which {@link Modifier} does not name. */
    static final int SYNTHETIC = 0x1000;

    /** A class's own and all fields, as lists and as tables; null ones could not be read. */
    static final class Fields {
        final List<Member> ownList;
        final List<Member> allList;
        final MemberTable own;
        final MemberTable all;

        Fields(List<Member> ownList, List<Member> allList) {
            this.ownList = ownList;
            this.allList = allList;
            this.own = ownList == null ? null : new MemberTable(ownList);
            this.all = allList == null ? null : new MemberTable(allList);
        }
    }

    /**
     * Members looked up by case-folded name, and by exact name among those. The map is made on the
     * first lookup: a class is mostly scanned for its subclasses' sake (a supertype's table is
     * never asked), and folding every name costs much of a scan. Two threads that make it at once
     * make equal maps; the one published last stays.
     */
    static final class MemberTable {
        private final List<Member> members;
        private volatile Map<String, Member[]> byFoldedName;

        /** The members are not copied: the list must not change afterwards. */
        MemberTable(List<Member> members) {
            this.members = members;
        }

        /**
         * The members of that name (exact case) or folded name, in the list's order, but for the
         * bridges that stand for a method of their own class (decided here, for that name alone).
         */
        Member[] named(String name, boolean exactCase) {
            return withoutOwnBridges(spelled(name, exactCase));
        }

        private Member[] spelled(String name, boolean exactCase) {
            Map<String, Member[]> map = byFoldedName;
            if (map == null) {
                map = group(members);
                byFoldedName = map;
            }
            Member[] found = map.get(fold(name));
            if (found == null) {
                return NONE;
            }
            if (!exactCase) {
                return found;
            }
            // The spellings of one folded name, kept in order: those spelled as asked.
            int count = 0;
            for (Member m : found) {
                if (m.name.equals(name)) {
                    count++;
                }
            }
            if (count == found.length) {
                return found;
            }
            if (count == 0) {
                return NONE;
            }
            Member[] exact = new Member[count];
            int at = 0;
            for (Member m : found) {
                if (m.name.equals(name)) {
                    exact[at++] = m;
                }
            }
            return exact;
        }

        /** The members by folded name, each group in the list's order; one map, no lists. */
        private static Map<String, Member[]> group(List<Member> members) {
            Map<String, Member[]> groups = new HashMap<String, Member[]>(members.size() * 2);
            for (Member m : members) {
                String k = fold(m.name);
                Member[] group = groups.get(k);
                if (group == null) {
                    groups.put(k, new Member[] {m});
                } else {
                    // Overloads are few: the group grows by a copy.
                    Member[] longer = Arrays.copyOf(group, group.length + 1);
                    longer[group.length] = m;
                    groups.put(k, longer);
                }
            }
            return groups;
        }
    }

    static String fold(String name) {
        return name.toLowerCase(Locale.ROOT);
    }

    /** What one class declares and inherits. A null table means it could not be read. */
    static final class ClassInfo {
        final Class<?> type;
        /**
         * The class's methods (declared and inherited) in hierarchy order, as the queries see them
         * but with the bridges that stand for a method of their own class, which {@link
         * #allMethodList()} and the table leave out.
         */
        private final List<Member> allWithOwnBridges;
        private volatile List<Member> allMethodList;
        /**
         * The methods that the subclasses' scans inherit from: bridges included (they override
         * what they stand for), and for a name and descriptor that two unrelated superinterfaces
         * declare, each of those declarations, so that a subclass still sees which of them a more
         * derived interface overrides.
         */
        private final List<Member> inheritable;
        private volatile List<Member> ownMethodList;
        /** Every method the class file declares, bridges included, as javap lists them; null if unreadable. */
        private final List<Member> declaredMethodList;
        final MemberTable ownMethods;
        final MemberTable allMethods;
        final Member[] constructors;
        /** The Java error met while reading the members of the class or a supertype; null if none. */
        final String problem;
        /** The fields that reflection shows; null if they cannot be read. */
        private final List<Member> reflectedFields;
        /** The direct supertypes' entries, superclass first, for the field lists. */
        private final List<ClassInfo> supers;
        /**
         * The field lists and tables, made on the first question that needs them: the fields that
         * reflection hides are read from the class file, which costs more than every method
         * question together. Written once under the entry's lock.
         */
        private volatile Fields fields;
        /** Query types resolved to classes; weak, so that the cache keeps no class alive. */
        private final ConcurrentHashMap<String, WeakReference<Class<?>>> resolved =
                new ConcurrentHashMap<String, WeakReference<Class<?>>>();

        private ClassInfo(Class<?> type, List<Member> declaredMethods, MethodLists methods,
                List<Member> reflectedFields, List<ClassInfo> supers, Member[] constructors, String problem) {
            this.type = type;
            this.problem = problem;
            List<Member> allMethods = methods == null ? null : methods.visible;
            this.allWithOwnBridges = allMethods;
            this.inheritable = methods == null ? null : methods.inheritable;
            this.declaredMethodList = declaredMethods == null ? null : Collections.unmodifiableList(declaredMethods);
            // The tables leave the bridges out as they are asked, name by name.
            this.ownMethods = table(declaredMethodList);
            this.allMethods = table(allMethods);
            this.reflectedFields = reflectedFields;
            this.supers = supers;
            this.constructors = constructors;
        }

        /** What the class itself declares; null if it cannot be read. */
        List<Member> ownMethodList() {
            List<Member> list = ownMethodList;
            if (list == null && declaredMethodList != null) {
                list = withoutBridges(declaredMethodList);
                ownMethodList = list;
            }
            return list;
        }

        /** The class's methods (declared and inherited) in hierarchy order; null if unreadable. */
        List<Member> allMethodList() {
            List<Member> list = allMethodList;
            if (list == null && allWithOwnBridges != null) {
                list = withoutBridges(allWithOwnBridges);
                allMethodList = list;
            }
            return list;
        }

        /** What the class declares, bridge methods included; null if it cannot be read. */
        List<Member> declaredMethodList() {
            return declaredMethodList;
        }

        List<Member> ownFieldList() {
            return fields().ownList;
        }

        /** The class's fields (declared and inherited) in hierarchy order; null if unreadable. */
        List<Member> allFieldList() {
            return fields().allList;
        }

        MemberTable ownFields() {
            return fields().own;
        }

        MemberTable allFields() {
            return fields().all;
        }

        private Fields fields() {
            Fields f = fields;
            if (f == null) {
                // A class's lock is taken before its supertypes' (they are made first, on the way
                // down the hierarchy), never after: no two threads can wait for each other.
                synchronized (this) {
                    f = fields;
                    if (f == null) {
                        f = makeFields();
                        fields = f;
                    }
                }
            }
            return f;
        }

        private Fields makeFields() {
            if (reflectedFields == null) {
                return new Fields(null, null);
            }
            try {
                List<Member> own = new ArrayList<Member>(reflectedFields);
                if (isJdkLoader(type.getClassLoader()) && !type.isArray() && !type.isPrimitive()) {
                    ReflClassFile.addHidden(type, own);
                }
                List<Member> all = own;
                for (ClassInfo s : supers) {
                    all = inheritFields(type, own, all, s.allFieldList());
                }
                return new Fields(own, all);
            } catch (RuntimeException e) {
                return new Fields(null, null);
            } catch (LinkageError e) {
                return new Fields(null, null);
            }
        }

        private static MemberTable table(List<Member> members) {
            return members == null ? null : new MemberTable(members);
        }

        static ClassInfo scan(Class<?> type) {
            SCANS.incrementAndGet();
            String[] problem = new String[1];
            try {
                List<Member> declared = declaredMethods(type, problem);
                List<Member> ownFields = declaredFields(type, problem);
                Member[] constructors = declaredConstructors(type, problem);
                List<ClassInfo> supers = new ArrayList<ClassInfo>();
                Class<?> superclass = type.getSuperclass();
                if (superclass != null) {
                    supers.add(INFO.get(superclass));
                }
                for (Class<?> itf : type.getInterfaces()) {
                    supers.add(INFO.get(itf));
                }
                for (ClassInfo s : supers) {
                    if (problem[0] == null) {
                        problem[0] = s.problem;
                    }
                }
                return new ClassInfo(type, declared, inheritMethods(type, declared, supers),
                        ownFields, supers, constructors, problem[0]);
            } catch (RuntimeException e) {
                return new ClassInfo(type, null, null, null, null, null, e.toString());
            } catch (LinkageError e) {
                return new ClassInfo(type, null, null, null, null, null, e.toString());
            }
        }

        /** The class of a query type descriptor, or null if no loader in reach knows it. */
        Class<?> resolve(String desc) {
            WeakReference<Class<?>> ref = resolved.get(desc);
            Class<?> c = ref == null ? null : ref.get();
            if (c == null) {
                String name = desc.charAt(0) == '['
                        ? desc.replace('/', '.')
                        : desc.substring(1, desc.length() - 1).replace('/', '.');
                c = ReflMatch.findClass(name, type);
                // Misses are not remembered: a loader may learn the class later.
                if (c != null) {
                    resolved.put(desc, new WeakReference<Class<?>>(c));
                }
            }
            return c;
        }
    }

    /**
     * Declared methods, bridges included; null if they cannot be read. A bridge stands for a
     * method of its own class, and is no member of its own, when its code invokes a method of
     * the class with the bridge's name (the class file tells, {@link ReflClassFile#ownBridges}).
     * Any other bridge (javac's visibility bridge in a public class for a public method of a
     * non-public superclass, Kotlin's size() that calls getSize()) is a member, found as JNI's
     * GetMethodID finds it. When the class file cannot be read, a bridge stands for a method of
     * its own class if the class declares one of its name and parameter count that is no bridge.
     */
    private static List<Member> declaredMethods(Class<?> type, String[] problem) {
        try {
            Method[] methods = type.getDeclaredMethods();
            Bridges bridges = null;
            List<Member> list = new ArrayList<Member>(methods.length);
            for (Method m : methods) {
                if (m.isBridge()) {
                    if (bridges == null) {
                        bridges = new Bridges(type);
                    }
                    list.add(Member.of(m, bridges, hasTarget(methods, m)));
                } else {
                    list.add(Member.of(m, null, false));
                }
            }
            return list;
        } catch (RuntimeException e) {
            return unreadable(e, problem);
        } catch (LinkageError e) {
            return unreadable(e, problem);
        }
    }

    /**
     * Declared fields, as reflection shows them. The JDK's reflection filter hides some fields of
     * its own classes from getDeclaredFields (all of ClassLoader's, Class.classLoader,
     * System.security, ...), although they exist and JNI finds them; for classes of the JDK's
     * loaders the fields that reflection leaves out are taken from the class file's field table
     * when the fields are first asked for ({@link ClassInfo#fields()}).
     */
    private static List<Member> declaredFields(Class<?> type, String[] problem) {
        try {
            List<Member> list = new ArrayList<Member>();
            for (Field f : type.getDeclaredFields()) {
                list.add(Member.of(f));
            }
            return list;
        } catch (RuntimeException e) {
            return unreadable(e, problem);
        } catch (LinkageError e) {
            return unreadable(e, problem);
        }
    }

    /** The boot loader and the one above the system loader (the platform loader): the JDK's own. */
    private static boolean isJdkLoader(ClassLoader loader) {
        if (loader == null) {
            return true;
        }
        try {
            return loader == ClassLoader.getSystemClassLoader().getParent();
        } catch (SecurityException e) {
            return false;
        } catch (IllegalStateException e) {
            return false;
        }
    }

    private static Member[] declaredConstructors(Class<?> type, String[] problem) {
        try {
            Constructor<?>[] ctors = type.getDeclaredConstructors();
            Member[] members = new Member[ctors.length];
            for (int i = 0; i < ctors.length; i++) {
                members[i] = Member.of(ctors[i]);
            }
            return members;
        } catch (RuntimeException e) {
            problem[0] = problem[0] == null ? e.toString() : problem[0];
            return null;
        } catch (LinkageError e) {
            problem[0] = problem[0] == null ? e.toString() : problem[0];
            return null;
        }
    }

    private static List<Member> unreadable(Throwable e, String[] problem) {
        if (problem[0] == null) {
            problem[0] = e.toString();
        }
        return null;
    }

    /**
     * Adds the fields of a direct supertype that the class inherits to the class's list. A field
     * the class declares itself hides every inherited field of its name. A field that reaches the
     * class from two supertypes is kept once, but two different fields of one name (constants of
     * two interfaces, say) are both kept: Java calls the name ambiguous, and the queries that
     * select one field by name give no answer for it. Null (unreadable) on either side gives null.
     */
    private static List<Member> inheritFields(Class<?> type, List<Member> own, List<Member> members,
            List<Member> inherited) {
        if (members == null || inherited == null) {
            return null;
        }
        Map<String, Boolean> ownNames = new HashMap<String, Boolean>(own.size() * 2);
        for (Member m : own) {
            ownNames.put(m.name, Boolean.TRUE);
        }
        List<Member> result = new ArrayList<Member>(members.size() + inherited.size());
        result.addAll(members);
        for (Member m : inherited) {
            if (!inherits(type, m) || ownNames.containsKey(m.name) || result.contains(m)) {
                continue;
            }
            result.add(m);
        }
        return Collections.unmodifiableList(result);
    }

    /** Whether the class declares a method that is no bridge, of the bridge's name and parameter count. */
    private static boolean hasTarget(Method[] methods, Method bridge) {
        for (Method m : methods) {
            if (!m.isBridge() && m.getName().equals(bridge.getName())
                    && m.getParameterTypes().length == bridge.getParameterTypes().length) {
                return true;
            }
        }
        return false;
    }

    /** The list without the bridges that stand for a method of their own class; null stays null. */
    private static List<Member> withoutBridges(List<Member> members) {
        if (members == null) {
            return null;
        }
        List<Member> result = new ArrayList<Member>(members.size());
        for (Member m : members) {
            // Such a bridge duplicates a real method's name and parameters with an older return type.
            if (!m.ownBridge()) {
                result.add(m);
            }
        }
        return Collections.unmodifiableList(result);
    }

    /** A class's methods as the queries see them, and as its subclasses inherit them. */
    static final class MethodLists {
        final List<Member> visible;
        final List<Member> inheritable;

        MethodLists(List<Member> visible, List<Member> inheritable) {
            this.visible = visible;
            this.inheritable = inheritable;
        }
    }

    /**
     * The methods of a class, merged by name and full descriptor, as the virtual machine resolves
     * them (JVMS 5.4.3.3): what the class declares; else the member of the superclass chain; else
     * the maximally specific declarations of its superinterfaces, those that no other one of them
     * overrides along some path of the hierarchy. When several remain (two unrelated interfaces),
     * the one answered is a default method before an abstract one, and among those the one reached
     * last in the order of the direct supertypes (superclass first, then the interfaces as
     * declared), as a later supertype overrides an earlier one in Scala's trait linearisation.
     * Methods that differ in their return type alone are different members, all kept; a bridge
     * that stands for a method of its own class overrides what it stands for but is never
     * answered. The result does not depend on the order
     * in which reflection lists a class's methods. Null (unreadable) on either side gives null.
     */
    private static MethodLists inheritMethods(Class<?> type, List<Member> declared, List<ClassInfo> supers) {
        if (declared == null) {
            return null;
        }
        // A key stands for its one member until a second one comes, and then for the list of them:
        // most keys never have more than one, and a list for each costs much of a scan.
        Map<String, Object> byKey = new LinkedHashMap<String, Object>(declared.size() * 2);
        for (Member m : declared) {
            byKey.put(m.key, m);
        }
        for (ClassInfo s : supers) {
            if (s.inheritable == null) {
                return null;
            }
            for (Member m : s.inheritable) {
                // Checked before the key: a member that is not inherited overrides or hides nothing.
                if (!inherits(type, m)) {
                    continue;
                }
                Object standing = byKey.get(m.key);
                if (standing == null) {
                    byKey.put(m.key, m);
                } else if (standing instanceof Member) {
                    Member one = (Member) standing;
                    if (one.owner != type && one.owner != m.owner) {
                        List<Member> group = new ArrayList<Member>(2);
                        group.add(one);
                        group.add(m);
                        byKey.put(m.key, group);
                    }
                } else {
                    // Only inherited declarations form a group: the class's own never has company.
                    List<Member> group = memberList(standing);
                    if (!containsOwner(group, m.owner)) {
                        group.add(m);
                    }
                }
            }
        }
        List<Member> visible = new ArrayList<Member>(byKey.size());
        List<Member> inheritable = new ArrayList<Member>(byKey.size());
        for (Object standing : byKey.values()) {
            if (standing instanceof Member) {
                Member one = (Member) standing;
                // A bridge that stands for its own class's method is left out where it is asked.
                inheritable.add(one);
                visible.add(one);
                continue;
            }
            List<Member> kept = mostDerived(memberList(standing));
            inheritable.addAll(kept);
            visible.add(answered(kept));
        }
        return new MethodLists(Collections.unmodifiableList(visible), Collections.unmodifiableList(inheritable));
    }

    /** A group of inheritMethods' map, which holds only members and lists of members. */
    @SuppressWarnings("unchecked")
    private static List<Member> memberList(Object group) {
        return (List<Member>) group;
    }

    private static boolean containsOwner(List<Member> group, Class<?> owner) {
        for (Member m : group) {
            if (m.owner == owner) {
                return true;
            }
        }
        return false;
    }

    /**
     * The inherited declarations of one name and descriptor that stand: the superclass chain's, if
     * there is one (a class's method beats an interface's); else every interface declaration that
     * no other one in the group overrides, in the group's order.
     */
    private static List<Member> mostDerived(List<Member> group) {
        List<Member> kept = new ArrayList<Member>(group.size());
        for (Member m : group) {
            if (!m.owner.isInterface()) {
                kept.clear();
                kept.add(m);
                return kept;
            }
        }
        for (Member m : group) {
            boolean overridden = false;
            for (Member other : group) {
                if (other.owner != m.owner && m.owner.isAssignableFrom(other.owner)) {
                    overridden = true;
                    break;
                }
            }
            if (!overridden) {
                kept.add(m);
            }
        }
        return kept;
    }

    /** The one of the standing declarations that the queries answer (see {@link #inheritMethods}). */
    private static Member answered(List<Member> kept) {
        Member last = kept.get(kept.size() - 1);
        for (int i = kept.size() - 1; i >= 0; i--) {
            Member m = kept.get(i);
            if (!Modifier.isAbstract(m.modifiers)) {
                return m;
            }
        }
        return last;
    }

    /**
     * Whether a class or interface inherits a member of its direct supertype, as Java does
     * (JLS 8.3, 8.4.8, 9.3, 9.4.1): never a private member, never a static method of an interface,
     * and a package-private member only inside the runtime package that declares it. The member
     * lists of the supertypes hold what they themselves inherited, so the rules apply along the
     * whole chain: a package-private member that one class in between does not inherit does not
     * reach its subclasses either.
     */
    private static boolean inherits(Class<?> type, Member m) {
        int mod = m.modifiers;
        if (Modifier.isPrivate(mod)) {
            return false;
        }
        boolean method = m.returnDesc != null;
        if (method && Modifier.isStatic(mod) && m.owner.isInterface()) {
            return false;
        }
        return Modifier.isPublic(mod) || Modifier.isProtected(mod) || sameRuntimePackage(type, m.owner);
    }

    /** Same package name and same defining loader: what package access means at run time. */
    private static boolean sameRuntimePackage(Class<?> a, Class<?> b) {
        return a.getClassLoader() == b.getClassLoader() && packageName(a).equals(packageName(b));
    }

    private static String packageName(Class<?> c) {
        while (c.isArray()) {
            c = c.getComponentType();
        }
        String name = c.getName();
        int dot = name.lastIndexOf('.');
        return dot < 0 ? "" : name.substring(0, dot);
    }

    // ---------------------------------------------------------------------------------------
    // Entry points used by the helper classes

    static Member[] methods(Class<?> type, String name, int flags) {
        if (type == null || name == null) {
            return NONE;
        }
        ClassInfo info = INFO.get(type);
        MemberTable t = (flags & ReflObject.CHECK_SUPERCLASSES) != 0 ? info.allMethods : info.ownMethods;
        return t == null ? NONE : t.named(name, (flags & ReflObject.METHODNAME_MATCH_EXACTCASE) != 0);
    }

    static Member[] fields(Class<?> type, String name, int flags) {
        if (type == null || name == null) {
            return NONE;
        }
        ClassInfo info = INFO.get(type);
        MemberTable t = (flags & ReflObject.CHECK_SUPERCLASSES) != 0 ? info.allFields() : info.ownFields();
        return t == null ? NONE : t.named(name, (flags & ReflObject.METHODNAME_MATCH_EXACTCASE) != 0);
    }

    static Member[] constructors(Class<?> type) {
        if (type == null) {
            return NONE;
        }
        Member[] ctors = INFO.get(type).constructors;
        return ctors == null ? NONE : ctors;
    }

    static ClassInfo info(Class<?> type) {
        return INFO.get(type);
    }

    /** The error that keeps the class's members (or a supertype's) from being read, or null. */
    static String problem(Class<?> type) {
        return type == null ? null : INFO.get(type).problem;
    }

    /** The name of the only candidate, or null for none or several (overloads too). */
    static String uniqueName(Member[] candidates) {
        return candidates.length == 1 ? candidates[0].name : null;
    }
}
