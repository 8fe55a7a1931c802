package com.morvik.javab;

import com.morvik.javab.ReflIndex.Member;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import java.util.TreeSet;

/**
 * The public members of a class, for code generated to call them: what {@link
 * ReflObject#describeMembers} lists with CHECK_SUPERCLASSES, less what is not public, and with
 * the public fields one per name, the one that field resolution finds (Class.getField,
 * GetFieldID: the class's own, else a superinterface's, else the superclass's). All of it comes
 * from the one member index ({@link ReflIndex}), so a public field that the JDK's reflection
 * filter hides is there too.
 */
public final class ReflPublic {
    private ReflPublic() {
    }

    /**
     * Describes the public fields, constructors and methods of a class, declared and inherited,
     * one line each as {@link ReflObject#describeMembers} does (kind, name, descriptor,
     * modifiers, declaring class). Members that cannot be read (as {@link
     * ReflObject#getMembersError} tells) are left out.
     *
     * @return the lines; "" for a null class
     */
    public static String describePublicMembers(Class<?> type) {
        if (type == null) {
            return "";
        }
        ReflIndex.ClassInfo info = ReflIndex.info(type);
        Set<String> names = new TreeSet<String>();
        publicFieldNames(type, names);
        List<Member> fields = new ArrayList<Member>();
        for (String name : names) {
            fields.add(publicField(type, name));
        }
        StringBuilder out = new StringBuilder();
        ReflObject.describe(out, "field", fields);
        if (info.constructors != null) {
            ReflObject.describe(out, "ctor", publicOnly(java.util.Arrays.asList(info.constructors)));
        }
        ReflObject.describe(out, "method", publicOnly(info.allMethodList()));
        return out.toString();
    }

    /** The names of the public fields that the class and its supertypes declare. */
    private static void publicFieldNames(Class<?> type, Set<String> names) {
        for (Member m : publicOnly(ReflIndex.info(type).ownFieldList())) {
            names.add(m.name);
        }
        for (Class<?> itf : type.getInterfaces()) {
            publicFieldNames(itf, names);
        }
        if (type.getSuperclass() != null) {
            publicFieldNames(type.getSuperclass(), names);
        }
    }

    /** The public field of that name that resolution finds from the class; null if none. */
    private static Member publicField(Class<?> type, String name) {
        for (Member m : publicOnly(ReflIndex.info(type).ownFieldList())) {
            if (m.name.equals(name)) {
                return m;
            }
        }
        for (Class<?> itf : type.getInterfaces()) {
            Member m = publicField(itf, name);
            if (m != null) {
                return m;
            }
        }
        return type.getSuperclass() == null ? null : publicField(type.getSuperclass(), name);
    }

    private static List<Member> publicOnly(Iterable<Member> members) {
        List<Member> kept = new ArrayList<Member>();
        if (members != null) {
            for (Member m : members) {
                if (Modifier.isPublic(m.modifiers)) {
                    kept.add(m);
                }
            }
        }
        return kept;
    }
}
