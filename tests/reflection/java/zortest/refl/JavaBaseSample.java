package zortest.refl;

import java.lang.reflect.Constructor;
import java.lang.reflect.Field;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.net.URI;
import java.nio.file.FileSystem;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.Iterator;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Set;
import java.util.stream.Stream;

/**
 * Questions about a sample of java.base, in zor-reflect's batch words: for every step-th public
 * class (by name), and for StringBuilder and HijrahDate (whose visibility bridges are members), a
 * members, method and field question for each name that getMethods() and
 * getFields() give, a method question with each method's parameters and one with its whole
 * descriptor, and a ctor question for each public constructor.
 */
public final class JavaBaseSample {
    private JavaBaseSample() {}

    /** The questions, one a line. */
    public static String questions(int step) throws Exception {
        FileSystem jrt = FileSystems.getFileSystem(URI.create("jrt:/"));
        final Path module = jrt.getPath("/modules/java.base");
        final List<String> names = new ArrayList<String>();
        Stream<Path> files = Files.walk(module);
        try {
            for (Iterator<Path> it = files.iterator(); it.hasNext();) {
                String rel = module.relativize(it.next()).toString();
                if (rel.endsWith(".class") && rel.indexOf('-') < 0) {
                    names.add(rel.substring(0, rel.length() - 6).replace('/', '.'));
                }
            }
        } finally {
            files.close();
        }
        Collections.sort(names);
        Set<String> lines = new LinkedHashSet<String>();
        int seen = 0;
        for (String name : names) {
            Class<?> type;
            try {
                type = Class.forName(name, false, null);
            } catch (ClassNotFoundException e) {
                continue;
            } catch (LinkageError e) {
                continue;
            }
            boolean named = name.equals("java.lang.StringBuilder") || name.equals("java.time.chrono.HijrahDate");
            if (!Modifier.isPublic(type.getModifiers()) || (seen++ % step != 0 && !named)) {
                continue;
            }
            for (Method m : type.getMethods()) {
                String descriptor = descriptor(m.getParameterTypes(), m.getReturnType());
                lines.add("members " + name + " " + m.getName());
                lines.add("method " + name + " " + m.getName());
                lines.add("method " + name + " " + m.getName() + " " + descriptor.substring(0, descriptor.indexOf(')') + 1));
                lines.add("method " + name + " " + m.getName() + " " + descriptor);
            }
            for (Field f : type.getFields()) {
                lines.add("members " + name + " " + f.getName());
                lines.add("field " + name + " " + f.getName());
            }
            for (Constructor<?> c : type.getConstructors()) {
                lines.add("ctor " + name + " " + descriptor(c.getParameterTypes(), void.class).replace(")V", ")"));
            }
        }
        StringBuilder out = new StringBuilder();
        for (String line : lines) {
            out.append(line).append('\n');
        }
        return out.toString();
    }

    private static String descriptor(Class<?>[] parameters, Class<?> returned) {
        StringBuilder out = new StringBuilder("(");
        for (Class<?> p : parameters) {
            out.append(descriptor(p));
        }
        return out.append(')').append(descriptor(returned)).toString();
    }

    private static String descriptor(Class<?> c) {
        if (c.isArray()) {
            return c.getName().replace('.', '/');
        }
        if (!c.isPrimitive()) {
            return "L" + c.getName().replace('.', '/') + ";";
        }
        List<String> primitives = java.util.Arrays.asList(
                "boolean", "byte", "char", "short", "int", "long", "float", "double", "void");
        return String.valueOf("ZBCSIJFDV".charAt(primitives.indexOf(c.getName())));
    }
}
