package zortest.refl.foreign;

import static zortest.refl.foreign.ClassFileWriter.ABSTRACT;
import static zortest.refl.foreign.ClassFileWriter.PUBLIC;
import static zortest.refl.foreign.ClassFileWriter.STATIC;
import static zortest.refl.foreign.ClassFileWriter.SYNTHETIC;

import java.util.HashMap;
import java.util.Map;

/**
 * Classes of the shapes that the compilers of Kotlin and Scala emit, written by
 * {@link ClassFileWriter} and defined by a loader of their own (package zortest.foreign):
 *
 * <ul>
 * <li>{@code CollectionsBase} declares three static {@code max(Iterable)} that return Double,
 *     Float and Comparable (as kotlin.collections.CollectionsKt___CollectionsKt does), and two
 *     {@code empty()} that return Object and List; {@code Collections} extends it and declares
 *     nothing.</li>
 * <li>{@code Job} declares {@code cancel()V} and a synthetic twin {@code cancel()Z} (Kotlin's
 *     hidden deprecated overload); {@code ChildJob} extends it and declares nothing.</li>
 * <li>{@code ShowDefault} has a default {@code show()}, the unrelated {@code ShowAbstract} an
 *     abstract one, and {@code ShowBoth} extends both (a Java compiler refuses that source).</li>
 * <li>{@code OddNames} declares a static method named {@link #ODD_NAME}, with a tab, a line feed
 *     and a backslash in it (the class file allows them).</li>
 * <li>{@code KotlinList} is Kotlin's shape of {@code kotlin.collections.AbstractList}: an abstract
 *     {@code getSize()I} and a bridge {@code size()I} that calls it; {@code KotlinListChild}
 *     extends it. {@code Covariant} has {@code make()String} and the covariant bridge
 *     {@code make()Object} that calls it. {@code Sizes} has a bridge {@code size()I} that calls
 *     {@code getSize()I} beside a method {@code size()J} of its own: only its code tells that the
 *     bridge stands for no method of its class.</li>
 * </ul>
 *
 * <p>The loader gives out the class files as resources too, as a jar's loader does; {@link
 * #getWithoutFile} defines the same classes by a loader that gives out none.
 */
public final class ForeignClasses {
    private ForeignClasses() {}

    private static final String OBJECT = "java/lang/Object";
    private static final String PACKAGE = "zortest/foreign/";

    /** The name of OddNames's one method. */
    public static final String ODD_NAME = "tab\there\nline\\back";

    private static final Map<String, byte[]> FILES = new HashMap<String, byte[]>();

    static {
        add(ClassFileWriter.aClass(PACKAGE + "CollectionsBase", OBJECT)
                .method(PUBLIC | STATIC, "max", "(Ljava/lang/Iterable;)Ljava/lang/Double;")
                .method(PUBLIC | STATIC, "max", "(Ljava/lang/Iterable;)Ljava/lang/Float;")
                .method(PUBLIC | STATIC, "max", "(Ljava/lang/Iterable;)Ljava/lang/Comparable;")
                .method(PUBLIC, "empty", "()Ljava/lang/Object;")
                .method(PUBLIC, "empty", "()Ljava/util/List;"));
        add(ClassFileWriter.aClass(PACKAGE + "Collections", PACKAGE + "CollectionsBase"));
        add(ClassFileWriter.anInterface(PACKAGE + "Job")
                .method(PUBLIC | ABSTRACT, "cancel", "()V")
                .method(PUBLIC | ABSTRACT | SYNTHETIC, "cancel", "()Z"));
        add(ClassFileWriter.anInterface(PACKAGE + "ChildJob", PACKAGE + "Job"));
        add(ClassFileWriter.anInterface(PACKAGE + "ShowDefault").method(PUBLIC, "show", "()Ljava/lang/String;"));
        add(ClassFileWriter.anInterface(PACKAGE + "ShowAbstract")
                .method(PUBLIC | ABSTRACT, "show", "()Ljava/lang/String;"));
        add(ClassFileWriter.anInterface(PACKAGE + "ShowBoth", PACKAGE + "ShowDefault", PACKAGE + "ShowAbstract"));
        add(ClassFileWriter.aClass(PACKAGE + "OddNames", OBJECT)
                .method(PUBLIC | STATIC, ODD_NAME, "()V"));
        add(new ClassFileWriter(PUBLIC | ClassFileWriter.SUPER | ABSTRACT, PACKAGE + "KotlinList", OBJECT)
                .method(PUBLIC | ABSTRACT, "getSize", "()I")
                .bridge("size", "()I", PACKAGE + "KotlinList", "getSize", "()I"));
        add(ClassFileWriter.aClass(PACKAGE + "KotlinListChild", PACKAGE + "KotlinList")
                .method(PUBLIC, "getSize", "()I"));
        add(ClassFileWriter.aClass(PACKAGE + "Sizes", OBJECT)
                .method(PUBLIC, "getSize", "()I")
                .method(PUBLIC, "size", "()J")
                .bridge("size", "()I", PACKAGE + "Sizes", "getSize", "()I"));
        add(ClassFileWriter.aClass(PACKAGE + "Covariant", OBJECT)
                .method(PUBLIC, "make", "()Ljava/lang/String;")
                .bridge("make", "()Ljava/lang/Object;", PACKAGE + "Covariant", "make", "()Ljava/lang/String;"));
    }

    private static void add(ClassFileWriter writer) {
        byte[] bytes = writer.toBytes();
        FILES.put(nameIn(bytes), bytes);
    }

    /** The binary name that a class file of {@link ClassFileWriter} declares. */
    private static String nameIn(byte[] bytes) {
        // The writer puts the class's own name first in the constant pool.
        int length = ((bytes[11] & 0xFF) << 8) | (bytes[12] & 0xFF);
        return new String(bytes, 13, length, java.nio.charset.StandardCharsets.UTF_8).replace('/', '.');
    }

    /** Defines the classes; gives out their class files as resources when `files` is set. */
    private static final class Loader extends ClassLoader {
        private final boolean files;

        Loader(boolean files) {
            super(ForeignClasses.class.getClassLoader());
            this.files = files;
        }

        @Override
        protected Class<?> findClass(String name) throws ClassNotFoundException {
            byte[] bytes = FILES.get(name);
            if (bytes == null) {
                throw new ClassNotFoundException(name);
            }
            return defineClass(name, bytes, 0, bytes.length);
        }

        @Override
        public java.io.InputStream getResourceAsStream(String name) {
            byte[] bytes = files && name.endsWith(".class")
                    ? FILES.get(name.substring(0, name.length() - 6).replace('/', '.'))
                    : null;
            return bytes != null ? new java.io.ByteArrayInputStream(bytes) : super.getResourceAsStream(name);
        }
    }

    private static final ClassLoader LOADER = new Loader(true);
    private static final ClassLoader WITHOUT_FILES = new Loader(false);

    /**
     * One of the classes, by its binary name ("zortest.foreign.ChildJob"), loaded and linked but
     * not initialised.
     */
    public static Class<?> get(String name) throws ClassNotFoundException {
        return Class.forName(name, false, LOADER);
    }

    /** The same class defined by a loader that gives out no class file as a resource. */
    public static Class<?> getWithoutFile(String name) throws ClassNotFoundException {
        return Class.forName(name, false, WITHOUT_FILES);
    }
}
