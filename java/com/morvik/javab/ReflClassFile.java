package com.morvik.javab;

import com.morvik.javab.ReflIndex.Member;
import java.io.ByteArrayInputStream;
import java.io.DataInputStream;
import java.io.EOFException;
import java.io.IOException;
import java.io.InputStream;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;


/**
 * What a class file tells that reflection does not: the fields that the JDK's reflection filter
 * hides, and where the class's bridge methods lead (the methods their code invokes).
 */
final class ReflClassFile {
    private ReflClassFile() {}

    /** The class file's ACC_BRIDGE bit of a method, which {@link Modifier} does not name. */
    static final int BRIDGE = 0x0040;

    /** Adds to the list the fields that the class file declares and the list lacks. */
    static void addHidden(Class<?> type, List<Member> list) {
        Parsed file = read(type, false);
        if (file == null || file.fields.size() <= list.size()) {
            return;
        }
        Map<String, Boolean> shown = new HashMap<String, Boolean>(list.size() * 2);
        for (Member m : list) {
            shown.put(m.name, Boolean.TRUE);
        }
        for (String[] f : file.fields) {
            String name = f[0];
            if (shown.containsKey(name)) {
                continue;
            }
            Class<?> fieldType = typeOf(f[1], type);
            if (fieldType != null) {
                list.add(Member.field(name, type, Integer.parseInt(f[2]) & FIELD_MODIFIERS, fieldType));
            }
        }
    }

    /**
     * The bridge methods of the class that stand for a method of the class itself: those whose
     * code invokes a method of the class (the class file's own name as the owner) with the
     * bridge's name, as the covariant and erasure bridges of javac, Kotlin and Scala do. A
     * visibility bridge (javac's copy of a non-public superclass's public method, which invokes
     * the superclass's) or a bridge to a method of another name (Kotlin's size() for getSize())
     * is not among them. The keys are name and descriptor ("make()Ljava/lang/Object;"); null if
     * the class file cannot be read or holds code this reader does not know.
     */
    static Map<String, Boolean> ownBridges(Class<?> type) {
        Parsed file = read(type, true);
        return file == null ? null : file.ownBridges;
    }

    /** The parts of a class file that the two questions above need. */
    private static final class Parsed {
        /** Name, descriptor and access flags (decimal) of each field. */
        final List<String[]> fields = new ArrayList<String[]>();
        /** Name and descriptor of each bridge method that invokes its own class's method of its name. */
        final Map<String, Boolean> ownBridges = new HashMap<String, Boolean>();
    }

    /** The class file of the class, as far as asked (bridges' code only with `bridges`); null if unreadable. */
    private static Parsed read(Class<?> type, boolean bridges) {
        InputStream in = null;
        try {
            String file = type.getName().replace('.', '/') + ".class";
            byte[] content = ModuleFiles.read(type, file);
            if (content == null) {
                in = type.getResourceAsStream("/" + file);
                if (in == null) {
                    return null;
                }
                content = readAll(in);
            }
            ClassBytes data = new ClassBytes(content);
            if (data.readInt() != 0xCAFEBABE) {
                return null;
            }
            data.readUnsignedShort();
            data.readUnsignedShort();
            int count = data.readUnsignedShort();
            Utf8Pool utf8 = new Utf8Pool(data, count);
            // For a class, a name-and-type or a method reference: the two indexes it holds.
            int[] first = new int[count];
            int[] second = new int[count];
            for (int i = 1; i < count; i++) {
                int tag = data.readUnsignedByte();
                switch (tag) {
                    case 1: utf8.note(i, data.readUnsignedShort()); skip(data, utf8.length(i)); break;
                    case 7: first[i] = data.readUnsignedShort(); break;
                    case 10: case 11: case 12:
                        first[i] = data.readUnsignedShort();
                        second[i] = data.readUnsignedShort();
                        break;
                    case 8: case 16: case 19: case 20: skip(data, 2); break;
                    case 15: skip(data, 3); break;
                    case 3: case 4: case 9: case 17: case 18: skip(data, 4); break;
                    case 5: case 6: skip(data, 8); i++; break;
                    default: return null;
                }
            }
            skip(data, 2); // access flags
            int thisClass = data.readUnsignedShort();
            String self = thisClass < count ? utf8.get(first[thisClass]) : null;
            skip(data, 2); // superclass
            skip(data, 2 * data.readUnsignedShort());
            Parsed result = new Parsed();
            int fields = data.readUnsignedShort();
            for (int i = 0; i < fields; i++) {
                int access = data.readUnsignedShort();
                String name = utf8.get(data.readUnsignedShort());
                String desc = utf8.get(data.readUnsignedShort());
                skipAttributes(data);
                if (name == null || desc == null) {
                    return null;
                }
                result.fields.add(new String[] {name, desc, Integer.toString(access)});
            }
            if (!bridges) {
                return result;
            }
            int methods = data.readUnsignedShort();
            for (int i = 0; i < methods; i++) {
                int access = data.readUnsignedShort();
                String name = utf8.get(data.readUnsignedShort());
                String desc = utf8.get(data.readUnsignedShort());
                if (name == null || desc == null || self == null) {
                    return null;
                }
                boolean own = false;
                for (int a = data.readUnsignedShort(); a > 0; a--) {
                    String attribute = utf8.get(data.readUnsignedShort());
                    long length = data.readInt() & 0xFFFFFFFFL;
                    if ((access & BRIDGE) == 0 || !"Code".equals(attribute)) {
                        skip(data, length);
                        continue;
                    }
                    skip(data, 4); // max_stack, max_locals
                    int codeLength = data.readInt();
                    if (codeLength < 0 || codeLength + 8L > length) {
                        return null;
                    }
                    byte[] code = new byte[codeLength];
                    data.readFully(code);
                    skip(data, length - 8 - codeLength);
                    int calls = callsOwn(code, name, self, utf8, first, second);
                    if (calls < 0) {
                        return null;
                    }
                    own = calls > 0;
                }
                if (own) {
                    result.ownBridges.put(name + desc, Boolean.TRUE);
                }
            }
            return result;
        } catch (IOException e) {
            return null;
        } catch (RuntimeException e) {
            return null;
        } finally {
            if (in != null) {
                try {
                    in.close();
                } catch (IOException e) {
                    // nothing was written
                }
            }
        }
    }

    /**
     * 1 if the code invokes a method named `name` of the class `self` (invokevirtual,
     * invokespecial, invokestatic or invokeinterface), 0 if not, -1 for code this reader cannot
     * walk.
     */
    private static int callsOwn(byte[] code, String name, String self, Utf8Pool utf8, int[] first, int[] second)
            throws IOException {
        int pc = 0;
        while (pc < code.length) {
            int op = code[pc] & 0xFF;
            if (op >= 0xB6 && op <= 0xB9) {
                if (pc + 2 >= code.length) {
                    return -1;
                }
                int ref = ((code[pc + 1] & 0xFF) << 8) | (code[pc + 2] & 0xFF);
                if (ref <= 0 || ref >= first.length) {
                    return -1;
                }
                int owner = first[ref];
                int nameAndType = second[ref];
                if (owner <= 0 || owner >= first.length || nameAndType <= 0 || nameAndType >= first.length) {
                    return -1;
                }
                if (self.equals(utf8.get(first[owner])) && name.equals(utf8.get(first[nameAndType]))) {
                    return 1;
                }
            }
            int length = instructionLength(code, pc);
            if (length <= 0) {
                return -1;
            }
            pc += length;
        }
        return 0;
    }

    /** The length of the instruction at pc (JVMS 6.5), or 0 for an opcode that does not exist. */
    private static int instructionLength(byte[] code, int pc) {
        int op = code[pc] & 0xFF;
        if (op == 0xAA || op == 0xAB) {
            // tableswitch, lookupswitch: padding to a multiple of four, then the table.
            int at = pc + 1 + ((4 - (pc + 1) % 4) % 4);
            if (at + 12 > code.length) {
                return 0;
            }
            long entries = op == 0xAA
                    ? (long) readInt(code, at + 8) - readInt(code, at + 4) + 1
                    : 2L * readInt(code, at + 4);
            long end = at + (op == 0xAA ? 12 : 8) + 4 * entries;
            return entries < 0 || end > code.length ? 0 : (int) (end - pc);
        }
        if (op == 0xC4) {
            // wide: iinc takes two more bytes than the loads and stores.
            return pc + 1 < code.length && (code[pc + 1] & 0xFF) == 0x84 ? 6 : 4;
        }
        return op < LENGTHS.length() ? LENGTHS.charAt(op) - '0' : 0;
    }

    /** The length of each fixed-size instruction by opcode (0: none, or one sized above). */
    private static final String LENGTHS =
            "1111111111111111" + "2323322222111111" + "1111111111111111" + "1111112222211111" // 0x00-0x3F
            + "1111111111111111" + "1111111111111111" + "1111111111111111" + "1111111111111111" // 0x40-0x7F
            + "1111311111111111" + "1111111113333333" + "3333333332001111" + "1133333335532311" // 0x80-0xBF
            + "3311043355";                                                                      // 0xC0-0xC9

    private static int readInt(byte[] code, int at) {
        return ((code[at] & 0xFF) << 24) | ((code[at + 1] & 0xFF) << 16) | ((code[at + 2] & 0xFF) << 8)
                | (code[at + 3] & 0xFF);
    }

    /** The modifier bits of a field's access flags that reflection gives for a field. */
    private static final int FIELD_MODIFIERS = Modifier.PUBLIC | Modifier.PRIVATE | Modifier.PROTECTED
            | Modifier.STATIC | Modifier.FINAL | Modifier.VOLATILE | Modifier.TRANSIENT | ReflIndex.SYNTHETIC;

    /**
     * The class files of the JDK's own modules, read through the boot layer's module readers, the
     * place Class.getResourceAsStream reads them from for a class of the boot or platform loader.
     * Its own way there makes a lambda on its first call (the system module reader's stream), which
     * no class-data archive keeps: that, the stream and the class loading it brings cost a short run
     * about 2.5 ms. The module API is reached by reflection, as the helper is built for Java 8;
     * without it (Java 8) and for any other class, read gives null and the caller takes the stream.
     */
    private static final class ModuleFiles {
        private static final Method GET_MODULE;
        private static final Method GET_LAYER;
        private static final Method GET_NAME;
        private static final Object BOOT_LAYER;
        private static final Method CONFIGURATION;
        private static final Method FIND_MODULE;
        private static final Method REFERENCE;
        private static final Method OPEN;
        private static final Method READ;
        private static final Method RELEASE;
        private static final Method CLOSE;

        static {
            Method[] m = new Method[10];
            Object boot = null;
            try {
                Class<?> module = Class.forName("java.lang.Module");
                Class<?> layer = Class.forName("java.lang.ModuleLayer");
                Class<?> reader = Class.forName("java.lang.module.ModuleReader");
                m[0] = Class.class.getMethod("getModule");
                m[1] = module.getMethod("getLayer");
                m[2] = module.getMethod("getName");
                m[3] = layer.getMethod("configuration");
                m[4] = Class.forName("java.lang.module.Configuration").getMethod("findModule", String.class);
                m[5] = Class.forName("java.lang.module.ResolvedModule").getMethod("reference");
                m[6] = Class.forName("java.lang.module.ModuleReference").getMethod("open");
                m[7] = reader.getMethod("read", String.class);
                m[8] = reader.getMethod("release", java.nio.ByteBuffer.class);
                m[9] = reader.getMethod("close");
                boot = layer.getMethod("boot").invoke(null);
            } catch (Exception e) {
                m = new Method[10];
                boot = null;
            } catch (LinkageError e) {
                m = new Method[10];
                boot = null;
            }
            GET_MODULE = m[0];
            GET_LAYER = m[1];
            GET_NAME = m[2];
            CONFIGURATION = m[3];
            FIND_MODULE = m[4];
            REFERENCE = m[5];
            OPEN = m[6];
            READ = m[7];
            RELEASE = m[8];
            CLOSE = m[9];
            BOOT_LAYER = boot;
        }

        /** The class file `file` of `type`, a class of the JDK's loaders in a boot-layer module; else null. */
        static byte[] read(Class<?> type, String file) {
            if (BOOT_LAYER == null) {
                return null;
            }
            ClassLoader loader = type.getClassLoader();
            try {
                if (loader != null && loader != ClassLoader.getSystemClassLoader().getParent()) {
                    return null;
                }
                Object module = GET_MODULE.invoke(type);
                if (GET_LAYER.invoke(module) != BOOT_LAYER) {
                    return null;
                }
                java.util.Optional<?> resolved = (java.util.Optional<?>) FIND_MODULE.invoke(
                        CONFIGURATION.invoke(BOOT_LAYER), GET_NAME.invoke(module));
                if (!resolved.isPresent()) {
                    return null;
                }
                Object reader = OPEN.invoke(REFERENCE.invoke(resolved.get()));
                try {
                    java.util.Optional<?> found = (java.util.Optional<?>) READ.invoke(reader, file);
                    if (!found.isPresent()) {
                        return null;
                    }
                    java.nio.ByteBuffer buffer = (java.nio.ByteBuffer) found.get();
                    try {
                        byte[] content = new byte[buffer.remaining()];
                        buffer.get(content);
                        return content;
                    } finally {
                        RELEASE.invoke(reader, buffer);
                    }
                } finally {
                    CLOSE.invoke(reader);
                }
            } catch (Exception e) {
                return null;
            } catch (LinkageError e) {
                return null;
            }
        }
    }

    /** The whole of a stream. */
    private static byte[] readAll(InputStream in) throws IOException {
        byte[] buffer = new byte[16384];
        int size = 0;
        for (int n; (n = in.read(buffer, size, buffer.length - size)) > 0; ) {
            size += n;
            if (size == buffer.length) {
                byte[] larger = new byte[buffer.length * 2];
                System.arraycopy(buffer, 0, larger, 0, size);
                buffer = larger;
            }
        }
        return size == buffer.length ? buffer : java.util.Arrays.copyOf(buffer, size);
    }

    /**
     * A class file in memory, read as DataInput reads it (big-endian, EOFException past the end)
     * but by plain array access: the parse runs interpreted on a short run, where each byte through
     * a stream costs calls and a lock.
     */
    private static final class ClassBytes {
        private final byte[] buf;
        private int pos;

        ClassBytes(byte[] bytes) {
            this.buf = bytes;
        }

        /** The offset of the next byte to read. */
        int position() {
            return pos;
        }

        byte[] bytes() {
            return buf;
        }

        int readUnsignedByte() throws IOException {
            if (pos >= buf.length) {
                throw new EOFException();
            }
            return buf[pos++] & 0xFF;
        }

        int readUnsignedShort() throws IOException {
            if (buf.length - pos < 2) {
                throw new EOFException();
            }
            int value = ((buf[pos] & 0xFF) << 8) | (buf[pos + 1] & 0xFF);
            pos += 2;
            return value;
        }

        int readInt() throws IOException {
            if (buf.length - pos < 4) {
                throw new EOFException();
            }
            int value = ((buf[pos] & 0xFF) << 24) | ((buf[pos + 1] & 0xFF) << 16)
                    | ((buf[pos + 2] & 0xFF) << 8) | (buf[pos + 3] & 0xFF);
            pos += 4;
            return value;
        }

        void readFully(byte[] into) throws IOException {
            if (buf.length - pos < into.length) {
                throw new EOFException();
            }
            System.arraycopy(buf, pos, into, 0, into.length);
            pos += into.length;
        }

        /** Skips up to `n` bytes (none for a negative n); the number skipped. */
        long skip(long n) {
            long done = Math.max(0, Math.min(n, (long) (buf.length - pos)));
            pos += (int) done;
            return done;
        }
    }

    /**
     * The constant pool's UTF-8 entries, decoded when first asked for: a question needs a few
     * dozen of the hundreds that a JDK class holds, and decoding each (interpreted, on a short
     * run) cost more than the rest of the read. An index that is no UTF-8 entry gives null, as
     * an array of the decoded entries would; an index outside the pool throws as such an array
     * would.
     */
    private static final class Utf8Pool {
        private final ClassBytes bytes;
        /** The offset of each entry's two length bytes; -1 for an index that is no UTF-8 entry. */
        private final int[] offsets;
        private final int[] lengths;
        private final String[] decoded;

        Utf8Pool(ClassBytes bytes, int count) {
            this.bytes = bytes;
            this.offsets = new int[count];
            this.lengths = new int[count];
            this.decoded = new String[count];
            java.util.Arrays.fill(offsets, -1);
        }

        /** Entry `i` starts here (its length bytes just read: `length` bytes follow). */
        void note(int i, int length) {
            offsets[i] = bytes.position() - 2;
            lengths[i] = length;
        }

        int length(int i) {
            return lengths[i];
        }

        /** Entry `i` as DataInput.readUTF reads it; null if it is no UTF-8 entry. */
        String get(int i) throws IOException {
            String text = decoded[i];
            if (text == null && offsets[i] >= 0) {
                text = new DataInputStream(new ByteArrayInputStream(bytes.bytes(), offsets[i], 2 + lengths[i]))
                        .readUTF();
                decoded[i] = text;
            }
            return text;
        }
    }

    private static void skipAttributes(ClassBytes data) throws IOException {
        for (int a = data.readUnsignedShort(); a > 0; a--) {
            skip(data, 2);
            skip(data, data.readInt() & 0xFFFFFFFFL);
        }
    }

    private static void skip(ClassBytes data, long n) throws IOException {
        while (n > 0) {
            long done = data.skip(n);
            if (done <= 0) {
                throw new EOFException();
            }
            n -= done;
        }
    }

    /** The class of a field descriptor, loaded without initialising; null if not found. */
    private static Class<?> typeOf(String desc, Class<?> owner) {
        if (desc.length() == 1) {
            switch (desc.charAt(0)) {
                case 'Z': return boolean.class;
                case 'B': return byte.class;
                case 'C': return char.class;
                case 'S': return short.class;
                case 'I': return int.class;
                case 'J': return long.class;
                case 'F': return float.class;
                case 'D': return double.class;
                default: return null;
            }
        }
        String name = desc.charAt(0) == '['
                ? desc.replace('/', '.')
                : desc.substring(1, desc.length() - 1).replace('/', '.');
        try {
            return Class.forName(name, false, owner.getClassLoader());
        } catch (ClassNotFoundException e) {
            return null;
        } catch (LinkageError e) {
            return null;
        }
    }
}
