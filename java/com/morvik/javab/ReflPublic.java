package com.morvik.javab;

import com.morvik.javab.ReflIndex.Member;
import java.lang.reflect.Field;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.List;

/**
 * The public members of a class, for code generated to call them: what {@link
 * ReflObject#describeMembers} lists with CHECK_SUPERCLASSES, less what is not public, and with
 * the public fields as reflection gives them (one per name, as field resolution finds it), and
 * the public fields of the JDK's own classes that its reflection filter hides (such as
 * jdk.internal.reflect.Reflection.ALL_MEMBERS), which describeMembers reads from the class files.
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
        // Reflection hides some fields of the JDK's own classes; the index has them from the
        // class files (it reads those of the JDK's loaders only).
        List<Member> all = info.allFieldList();
        if (all != null) {
            for (Member m : all) {
                if (Modifier.isPublic(m.modifiers) && names.add(m.name)) {
                    fields.add(m);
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
