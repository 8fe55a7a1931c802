package com.morvik.javab;

import com.morvik.javab.ReflIndex.Member;
import java.io.BufferedInputStream;
import java.io.DataInputStream;
import java.io.EOFException;
import java.io.IOException;
import java.io.InputStream;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;


/** The field table of a class file, for the fields that reflection does not show. */
final class ReflClassFile {
    private ReflClassFile() {}

    /** Adds to the list the fields that the class file declares and the list lacks. */
    static void addHidden(Class<?> type, List<Member> list) {
        List<Object[]> declared = read(type);
        if (declared == null || declared.size() <= list.size()) {
            return;
        }
        Map<String, Boolean> shown = new HashMap<String, Boolean>(list.size() * 2);
        for (Member m : list) {
            shown.put(m.name, Boolean.TRUE);
        }
        for (Object[] f : declared) {
            String name = (String) f[0];
            if (shown.containsKey(name)) {
                continue;
            }
            Class<?> fieldType = typeOf((String) f[1], type);
            if (fieldType != null) {
                list.add(Member.field(name, type, ((Integer) f[2]).intValue(), fieldType));
            }
        }
    }

    /** Name, descriptor and access flags of each field in the class file; null if unreadable. */
    private static List<Object[]> read(Class<?> type) {
        InputStream in = null;
        try {
            in = type.getResourceAsStream("/" + type.getName().replace('.', '/') + ".class");
            if (in == null) {
                return null;
            }
            DataInputStream data = new DataInputStream(new BufferedInputStream(in));
            if (data.readInt() != 0xCAFEBABE) {
                return null;
            }
            data.readUnsignedShort();
            data.readUnsignedShort();
            int count = data.readUnsignedShort();
            String[] utf8 = new String[count];
            for (int i = 1; i < count; i++) {
                int tag = data.readUnsignedByte();
                switch (tag) {
                    case 1: utf8[i] = data.readUTF(); break;
                    case 7: case 8: case 16: case 19: case 20: skip(data, 2); break;
                    case 15: skip(data, 3); break;
                    case 3: case 4: case 9: case 10: case 11: case 12: case 17: case 18: skip(data, 4); break;
                    case 5: case 6: skip(data, 8); i++; break;
                    default: return null;
                }
            }
            skip(data, 6); // access flags, this class, superclass
            skip(data, 2 * data.readUnsignedShort());
            int fields = data.readUnsignedShort();
            List<Object[]> result = new ArrayList<Object[]>(fields);
            for (int i = 0; i < fields; i++) {
                int access = data.readUnsignedShort();
                String name = utf8[data.readUnsignedShort()];
                String desc = utf8[data.readUnsignedShort()];
                for (int a = data.readUnsignedShort(); a > 0; a--) {
                    skip(data, 2);
                    skip(data, data.readInt() & 0xFFFFFFFFL);
                }
                if (name == null || desc == null) {
                    return null;
                }
                result.add(new Object[] {name, desc, Integer.valueOf(access & FIELD_MODIFIERS)});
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

    /** The modifier bits of a field's access flags that reflection gives for a field. */
    private static final int FIELD_MODIFIERS = Modifier.PUBLIC | Modifier.PRIVATE | Modifier.PROTECTED
            | Modifier.STATIC | Modifier.FINAL | Modifier.VOLATILE | Modifier.TRANSIENT | ReflIndex.SYNTHETIC;

    private static void skip(DataInputStream data, long n) throws IOException {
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
