import java.io.File;
import java.io.IOException;
import java.lang.reflect.Modifier;
import java.net.URI;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.FileSystem;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.Enumeration;
import java.util.List;
import java.util.jar.JarEntry;
import java.util.jar.JarFile;
import java.util.stream.Stream;

/**
 * The public classes of a JDK module or a jar, one binary name a line, sorted: those whose
 * Class.getModifiers() says public, loaded without being initialised (nested ones too). Classes
 * that cannot be loaded are counted on stderr.
 *
 * <p>Usage: GenCheckList module NAME [CLASSPATH] | GenCheckList jar FILE CLASSPATH
 */
public final class GenCheckList {
    private GenCheckList() {
    }

    public static void main(String[] args) throws IOException {
        List<String> files = new ArrayList<String>();
        ClassLoader loader;
        if ((args.length == 2 || args.length == 3) && args[0].equals("module")) {
            FileSystem jrt = FileSystems.getFileSystem(URI.create("jrt:/"));
            Path root = jrt.getPath("/modules", args[1]);
            try (Stream<Path> all = Files.walk(root)) {
                all.forEach(p -> files.add(root.relativize(p).toString()));
            }
            loader = ClassLoader.getSystemClassLoader();
        } else if (args.length == 3 && args[0].equals("jar")) {
            try (JarFile jar = new JarFile(args[1])) {
                for (Enumeration<JarEntry> e = jar.entries(); e.hasMoreElements();) {
                    String name = e.nextElement().getName();
                    // Classes of other releases (META-INF/versions) are not the jar's own.
                    if (!name.startsWith("META-INF/")) {
                        files.add(name);
                    }
                }
            }
            String[] entries = args[2].split(File.pathSeparator);
            URL[] urls = new URL[entries.length];
            for (int i = 0; i < entries.length; i++) {
                urls[i] = new File(entries[i]).toURI().toURL();
            }
            loader = new URLClassLoader(urls, null);
        } else {
            System.err.println("usage: GenCheckList module NAME | GenCheckList jar FILE CLASSPATH");
            System.exit(2);
            return;
        }
        List<String> names = new ArrayList<String>();
        int unloadable = 0;
        for (String f : files) {
            if (!f.endsWith(".class") || f.endsWith("module-info.class") || f.endsWith("package-info.class")) {
                continue;
            }
            String name = f.substring(0, f.length() - ".class".length()).replace('/', '.');
            try {
                Class<?> c = Class.forName(name, false, loader);
                if (Modifier.isPublic(c.getModifiers())) {
                    names.add(name);
                }
            } catch (ClassNotFoundException | LinkageError e) {
                unloadable++;
            }
        }
        Collections.sort(names);
        StringBuilder out = new StringBuilder();
        for (String n : names) {
            out.append(n).append('\n');
        }
        System.out.print(out);
        System.err.println("unloadable: " + unloadable);
    }
}
