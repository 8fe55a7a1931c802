package zortest.refl.foreign;

import java.io.ByteArrayOutputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Writes minimal class files (version 52) of the shapes that other JVM languages' compilers
 * emit and javac cannot: several methods of one name and parameters that differ in their return
 * type, synthetic twins of declared methods, conflicting default methods, bridges to methods of
 * another name. Each method body, if it has one, returns the default value of its return type
 * and does nothing else, but a bridge's ({@link #bridge}), which calls its target.
 */
public final class ClassFileWriter {
    public static final int PUBLIC = 0x0001;
    public static final int STATIC = 0x0008;
    public static final int FINAL = 0x0010;
    public static final int SUPER = 0x0020;
    public static final int BRIDGE = 0x0040;
    public static final int INTERFACE = 0x0200;
    public static final int ABSTRACT = 0x0400;
    public static final int SYNTHETIC = 0x1000;

    private final int access;
    private final String name;
    private final String superName;
    private final String[] interfaces;
    private final List<Object[]> methods = new ArrayList<Object[]>();
    private final List<Object> pool = new ArrayList<Object>();
    private final Map<String, Integer> poolIndex = new HashMap<String, Integer>();

    /**
     * A class or interface (with {@link #INTERFACE} in {@code access}); names are slashed.
     */
    public ClassFileWriter(int access, String name, String superName, String... interfaces) {
        this.access = access;
        this.name = name;
        this.superName = superName;
        this.interfaces = interfaces;
    }

    /** An interface extending the given ones. */
    public static ClassFileWriter anInterface(String name, String... interfaces) {
        return new ClassFileWriter(PUBLIC | INTERFACE | ABSTRACT, name, "java/lang/Object", interfaces);
    }

    /** A public class. */
    public static ClassFileWriter aClass(String name, String superName, String... interfaces) {
        return new ClassFileWriter(PUBLIC | SUPER, name, superName, interfaces);
    }

    /** Adds a method; one without {@link #ABSTRACT} gets a body that returns a default value. */
    public ClassFileWriter method(int methodAccess, String methodName, String descriptor) {
        methods.add(new Object[] {Integer.valueOf(methodAccess), methodName, descriptor, null});
        return this;
    }

    /**
     * Adds a public synthetic bridge method without parameters whose body calls the instance
     * method {@code target} (name and descriptor, also without parameters) of the class
     * {@code owner} with invokevirtual and returns what it returns, as Kotlin's size() calls
     * getSize().
     */
    public ClassFileWriter bridge(String methodName, String descriptor, String owner, String target,
            String targetDescriptor) {
        methods.add(new Object[] {Integer.valueOf(PUBLIC | BRIDGE | SYNTHETIC), methodName, descriptor,
                new String[] {owner, target, targetDescriptor}});
        return this;
    }

    public byte[] toBytes() {
        try {
            ByteArrayOutputStream body = new ByteArrayOutputStream();
            DataOutputStream out = new DataOutputStream(body);
            out.writeShort(access);
            out.writeShort(classRef(name));
            out.writeShort(classRef(superName));
            out.writeShort(interfaces.length);
            for (String i : interfaces) {
                out.writeShort(classRef(i));
            }
            out.writeShort(0); // fields
            out.writeShort(methods.size());
            for (Object[] m : methods) {
                int methodAccess = ((Integer) m[0]).intValue();
                String descriptor = (String) m[2];
                out.writeShort(methodAccess);
                out.writeShort(utf8((String) m[1]));
                out.writeShort(utf8(descriptor));
                if ((methodAccess & ABSTRACT) != 0) {
                    out.writeShort(0);
                } else if (m[3] != null) {
                    out.writeShort(1);
                    writeBridgeCode(out, descriptor, (String[]) m[3]);
                } else {
                    out.writeShort(1);
                    writeCode(out, descriptor, (methodAccess & STATIC) != 0);
                }
            }
            out.writeShort(0); // class attributes
            ByteArrayOutputStream file = new ByteArrayOutputStream();
            DataOutputStream head = new DataOutputStream(file);
            head.writeInt(0xCAFEBABE);
            head.writeShort(0);
            head.writeShort(52);
            head.writeShort(pool.size() + 1);
            for (Object entry : pool) {
                if (entry instanceof String) {
                    head.writeByte(1);
                    head.writeUTF((String) entry);
                } else if (entry instanceof int[]) {
                    int[] pair = (int[]) entry; // tag, then two indexes
                    head.writeByte(pair[0]);
                    head.writeShort(pair[1]);
                    head.writeShort(pair[2]);
                } else {
                    head.writeByte(7);
                    head.writeShort(((Integer) entry).intValue());
                }
            }
            body.writeTo(head);
            head.flush();
            return file.toByteArray();
        } catch (IOException e) {
            throw new IllegalStateException(e);
        }
    }

    /** A Code attribute whose instructions return the return type's default value. */
    private void writeCode(DataOutputStream out, String descriptor, boolean isStatic) throws IOException {
        int locals = isStatic ? 0 : 1;
        int i = 1;
        while (descriptor.charAt(i) != ')') {
            char c = descriptor.charAt(i);
            locals += c == 'J' || c == 'D' ? 2 : 1;
            while (descriptor.charAt(i) == '[') {
                i++;
            }
            i = descriptor.charAt(i) == 'L' ? descriptor.indexOf(';', i) + 1 : i + 1;
        }
        char ret = descriptor.charAt(i + 1);
        byte[] code;
        switch (ret) {
            case 'V': code = new byte[] {(byte) 0xB1}; break;                       // return
            case 'J': code = new byte[] {0x09, (byte) 0xAD}; break;                 // lconst_0 lreturn
            case 'F': code = new byte[] {0x0B, (byte) 0xAE}; break;                 // fconst_0 freturn
            case 'D': code = new byte[] {0x0E, (byte) 0xAF}; break;                 // dconst_0 dreturn
            case 'L': case '[': code = new byte[] {0x01, (byte) 0xB0}; break;      // aconst_null areturn
            default: code = new byte[] {0x03, (byte) 0xAC}; break;                  // iconst_0 ireturn
        }
        out.writeShort(utf8("Code"));
        out.writeInt(2 + 2 + 4 + code.length + 2 + 2);
        out.writeShort(2);
        out.writeShort(locals);
        out.writeInt(code.length);
        out.write(code);
        out.writeShort(0); // exception table
        out.writeShort(0); // attributes
    }

    /** aload_0, invokevirtual owner.target, and the return of the target's type. */
    private void writeBridgeCode(DataOutputStream out, String descriptor, String[] target) throws IOException {
        int ref = pair("m", 10, classRef(target[0]), pair("n", 12, utf8(target[1]), utf8(target[2])));
        byte[] code = {0x2A, (byte) 0xB6, (byte) (ref >> 8), (byte) ref, returnOf(descriptor)};
        out.writeShort(utf8("Code"));
        out.writeInt(2 + 2 + 4 + code.length + 2 + 2);
        out.writeShort(1);
        out.writeShort(1);
        out.writeInt(code.length);
        out.write(code);
        out.writeShort(0); // exception table
        out.writeShort(0); // attributes
    }

    private static byte returnOf(String descriptor) {
        switch (descriptor.charAt(descriptor.indexOf(')') + 1)) {
            case 'V': return (byte) 0xB1;
            case 'J': return (byte) 0xAD;
            case 'F': return (byte) 0xAE;
            case 'D': return (byte) 0xAF;
            case 'L': case '[': return (byte) 0xB0;
            default: return (byte) 0xAC;
        }
    }

    /** A constant of two indexes (a method reference, a name and type). */
    private int pair(String kind, int tag, int a, int b) {
        String key = kind + a + "," + b;
        Integer at = poolIndex.get(key);
        if (at == null) {
            pool.add(new int[] {tag, a, b});
            at = Integer.valueOf(pool.size());
            poolIndex.put(key, at);
        }
        return at.intValue();
    }

    private int utf8(String text) {
        Integer at = poolIndex.get("u" + text);
        if (at == null) {
            pool.add(text);
            at = Integer.valueOf(pool.size());
            poolIndex.put("u" + text, at);
        }
        return at.intValue();
    }

    private int classRef(String className) {
        Integer at = poolIndex.get("c" + className);
        if (at == null) {
            int nameIndex = utf8(className);
            pool.add(Integer.valueOf(nameIndex));
            at = Integer.valueOf(pool.size());
            poolIndex.put("c" + className, at);
        }
        return at.intValue();
    }
}
