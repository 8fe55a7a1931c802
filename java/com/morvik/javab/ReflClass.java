package com.morvik.javab;

import com.morvik.javab.ReflIndex.Member;
import com.morvik.javab.ReflDescriptors.Query;

/** Constructor queries for native code that calls them through JNI. */
public final class ReflClass {
    private ReflClass() {}

    /**
     * Descriptor of the one constructor selected by signature. The class is found by name as
     * {@link ReflObject#doesClassExist(String)} finds it, and is not initialised. Constructors are
     * never inherited, so {@code CHECK_SUPERCLASSES} has no effect, and no name matching applies.
     *
     * @param className the class name, dotted or slashed ("java.lang.String", "java/lang/String")
     * @param signature a JNI constructor descriptor, "(I)V" or "(I)"; null to ask for the class's
     *     only constructor
     * @param flags {@link ReflObject} flags: {@code DATA_PROMOTION_MATCH} and
     *     {@code RETURNTYPE_NOCHECK} apply (a checked return type must be "V")
     * @return the constructor's descriptor, e.g. "(I)V"; null if the class is unknown, the
     *     signature is malformed, or no single constructor is selected
     */
    public static String getCtorSignatureByNameAndSig(String className, String signature, int flags) {
        Query q = null;
        if (signature != null) {
            q = ReflDescriptors.parseSignature(signature);
            if (q == null) {
                return null;
            }
        }
        Class<?> type = ReflMatch.findClass(ReflDescriptors.binaryName(className), null);
        if (type == null) {
            return null;
        }
        Member m = ReflMatch.select(ReflIndex.constructors(type), q, flags, ReflIndex.info(type));
        return m == null ? null : m.descriptor;
    }
}
