package com.morvik.javab;

import com.morvik.javab.ReflIndex.Member;
import java.lang.reflect.Field;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.List;

/**
 * The public members of a class, for code generated to call them: what {@link
 * ReflObject#describeMembers} lists with CHECK_SUPERCLASSES, less what is not public, and with
 * the public fields as reflection gives them (one per name, as field resolution finds it). The JDK's reflection filter hides no public field,
 * so the class files that describeMembers reads for the hidden ones are not read here, which is
 * the greater part of a first listing's time.
 */
public final class ReflPublic {
    private ReflPublic() {
    }

    /**
     * Describes the public fields, constructors and methods of a class, declared and inherited,
     * one line each as {@link ReflObject#describeMembers} does (kind, name, descriptor,
     * modifiers, declaring class).
     *
     * @return the lines; "" for a null class
     * @throws LinkageError or RuntimeException when the members cannot be read (as {@link
     *     ReflObject#getMembersError} tells)
     */
    public static String describePublicMembers(Class<?> type) {
        if (type == null) {
            return "";
        }
        ReflIndex.ClassInfo info = ReflIndex.info(type);
        // One field per name: the one that field resolution (GetFieldID, Class.getField) finds
        // when a subclass hides a field or two interfaces give one of the same name.
        List<Member> fields = new ArrayList<Member>();
        java.util.Set<String> names = new java.util.HashSet<String>();
        for (Field f : type.getFields()) {
            if (names.add(f.getName())) {
                try {
                    fields.add(Member.of(type.getField(f.getName())));
                } catch (NoSuchFieldException e) {
                    fields.add(Member.of(f));
                }
            }
        }
        StringBuilder out = new StringBuilder();
        ReflObject.describe(out, "field", fields);
        if (info.constructors != null) {
            ReflObject.describe(out, "ctor", publicOnly(java.util.Arrays.asList(info.constructors)));
        }
        ReflObject.describe(out, "method", publicOnly(info.allMethodList));
        return out.toString();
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
