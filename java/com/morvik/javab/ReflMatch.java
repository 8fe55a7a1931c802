package com.morvik.javab;

import com.morvik.javab.ReflDescriptors.Query;
import com.morvik.javab.ReflIndex.ClassInfo;
import com.morvik.javab.ReflIndex.Member;
import java.util.ArrayList;
import java.util.List;


/** Matching and selection: which indexed members a query accepts, and the one it answers. */
final class ReflMatch {
    private ReflMatch() {}

    /** Widening primitive conversions, JLS 5.1.2, between descriptor letters. */
    private static boolean primitiveWidens(char from, char to) {
        switch (from) {
            case 'B': return "SIJFD".indexOf(to) >= 0;
            case 'S':
            case 'C': return "IJFD".indexOf(to) >= 0;
            case 'I': return "JFD".indexOf(to) >= 0;
            case 'J': return "FD".indexOf(to) >= 0;
            case 'F': return to == 'D';
            default: return false;
        }
    }

    /** Whether a value of query type q may be passed as (or stored in) the member's i-th type. */
    private static boolean accepts(Member m, int i, String q, boolean promote, ClassInfo context) {
        String target = m.typeDescs[i];
        if (q.equals(target)) {
            return true;
        }
        if (!promote) {
            return false;
        }
        Class<?> p = m.types[i];
        if (p.isPrimitive()) {
            return q.length() == 1 && primitiveWidens(q.charAt(0), target.charAt(0));
        }
        if (q.length() == 1) {
            return false; // no boxing
        }
        if (p == Object.class) {
            return true;
        }
        Class<?> qc = context.resolve(q);
        return qc != null && p.isAssignableFrom(qc);
    }

    private static boolean returnMatches(Member m, Query q, int flags) {
        return q.ret == null || (flags & ReflObject.RETURNTYPE_NOCHECK) != 0 || q.ret.equals(m.returnDesc);
    }

    private static boolean matches(Member m, Query q, int flags, boolean promote, ClassInfo context) {
        if (m.types.length != q.args.length || !returnMatches(m, q, flags)) {
            return false;
        }
        for (int i = 0; i < q.args.length; i++) {
            if (!accepts(m, i, q.args[i], promote, context)) {
                return false;
            }
        }
        return true;
    }

    /** Number of candidates that match q under the flags; without a query, all of them. */
    static int count(Member[] candidates, Query q, int flags, ClassInfo context) {
        if (q == null) {
            return candidates.length;
        }
        boolean promote = (flags & ReflObject.DATA_PROMOTION_MATCH) != 0;
        int n = 0;
        for (Member m : candidates) {
            if (matches(m, q, flags, promote, context)) {
                n++;
            }
        }
        return n;
    }

    /**
     * The one member that q selects: without a query the only candidate; else the only exact
     * match; else, with promotion, the most specific of the matches (JLS 15.12.2.5). Null if
     * nothing matches or there is no single winner.
     */
    static Member select(Member[] candidates, Query q, int flags, ClassInfo context) {
        if (q == null) {
            return only(declaredFirst(java.util.Arrays.asList(candidates)));
        }
        List<Member> exact = new ArrayList<Member>(2);
        for (Member m : candidates) {
            if (matches(m, q, flags, false, context)) {
                exact.add(m);
            }
        }
        if (!exact.isEmpty() || (flags & ReflObject.DATA_PROMOTION_MATCH) == 0) {
            return only(declaredFirst(exact));
        }
        List<Member> applicable = new ArrayList<Member>();
        for (Member m : candidates) {
            if (matches(m, q, flags, true, context)) {
                applicable.add(m);
            }
        }
        return mostSpecific(declaredFirst(applicable));
    }

    private static Member only(List<Member> members) {
        return members.size() == 1 ? members.get(0) : null;
    }

    /**
     * The members that the source declares, if any of them is among these; else all of them. A
     * compiler's synthetic twin of a declared method (Kotlin keeps a hidden deprecated cancel()Z
     * beside cancel()V) is invisible to a Java compiler, and selects only when nothing else does.
     */
    private static List<Member> declaredFirst(List<Member> members) {
        int synthetic = 0;
        for (Member m : members) {
            synthetic += m.synthetic ? 1 : 0;
        }
        if (synthetic == 0 || synthetic == members.size()) {
            return members;
        }
        List<Member> declared = new ArrayList<Member>(members.size() - synthetic);
        for (Member m : members) {
            if (!m.synthetic) {
                declared.add(m);
            }
        }
        return declared;
    }

    /**
     * The one field that q selects, as {@link #select}; a name that two different fields share
     * (inherited from two supertypes) is ambiguous and selects none.
     */
    static Member selectField(Member[] candidates, Query q, int flags, ClassInfo context) {
        for (int i = 0; i < candidates.length; i++) {
            for (int j = i + 1; j < candidates.length; j++) {
                if (candidates[i].name.equals(candidates[j].name)) {
                    return null;
                }
            }
        }
        return select(candidates, q, flags, context);
    }

    private static Member mostSpecific(List<Member> members) {
        for (Member m : members) {
            boolean best = true;
            for (Member other : members) {
                if (other != m && (!atLeastAsSpecific(m, other) || atLeastAsSpecific(other, m))) {
                    best = false;
                    break;
                }
            }
            if (best) {
                return m;
            }
        }
        return null;
    }

    /** Whether every type of a widens to the matching type of b. */
    private static boolean atLeastAsSpecific(Member a, Member b) {
        for (int i = 0; i < a.types.length; i++) {
            Class<?> from = a.types[i];
            Class<?> to = b.types[i];
            if (from == to) {
                continue;
            }
            boolean ok = from.isPrimitive() || to.isPrimitive()
                    ? from.isPrimitive() && to.isPrimitive()
                            && primitiveWidens(a.typeDescs[i].charAt(0), b.typeDescs[i].charAt(0))
                    : to.isAssignableFrom(from);
            if (!ok) {
                return false;
            }
        }
        return true;
    }

    // ---------------------------------------------------------------------------------------
    // Class lookup by name

    /**
     * Finds a class without initialising it: through the context class's loader first (if
     * given), then the thread's context loader, this library's loader and the system loader.
     */
    static Class<?> findClass(String binaryName, Class<?> context) {
        if (binaryName == null) {
            return null;
        }
        List<ClassLoader> tried = new ArrayList<ClassLoader>(4);
        if (context != null) {
            ClassLoader own = context.getClassLoader();
            Class<?> c = load(binaryName, own, tried);
            if (c != null) {
                return c;
            }
        }
        ClassLoader contextLoader = null;
        try {
            contextLoader = Thread.currentThread().getContextClassLoader();
        } catch (SecurityException e) {
            // not allowed to ask: go on with the others
        }
        if (contextLoader != null) {
            Class<?> c = load(binaryName, contextLoader, tried);
            if (c != null) {
                return c;
            }
        }
        Class<?> c = load(binaryName, ReflIndex.class.getClassLoader(), tried);
        if (c != null) {
            return c;
        }
        try {
            return load(binaryName, ClassLoader.getSystemClassLoader(), tried);
        } catch (SecurityException e) {
            return null;
        } catch (IllegalStateException e) {
            return null;
        }
    }

    /** One lookup; a null loader is the bootstrap loader. Each loader is asked only once. */
    private static Class<?> load(String name, ClassLoader loader, List<ClassLoader> tried) {
        if (tried.contains(loader)) {
            return null;
        }
        tried.add(loader);
        try {
            return Class.forName(name, false, loader);
        } catch (ClassNotFoundException e) {
            return null;
        } catch (LinkageError e) {
            return null;
        } catch (RuntimeException e) {
            return null;
        }
    }
}
