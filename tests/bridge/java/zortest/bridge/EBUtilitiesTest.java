package zortest.bridge;

import com.zor.javazor.EBUtilities;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileVisitResult;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.SimpleFileVisitor;
import java.nio.file.attribute.BasicFileAttributes;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * The native lookup as Java sees it. Run with the library's directory on java.library.path,
 * ZOR_EBUTIL_REGISTRY naming the registry file this program writes, and a work folder as its
 * argument. Exits non-zero when a check fails.
 */
public final class EBUtilitiesTest {
    private static final String HEADER = "Windows Registry Editor Version 5.00\n\n";
    private static final String VYB = "[HKEY_LOCAL_MACHINE\\Software\\Talvox\\VYB]\n";
    private static final String ZOR = "[HKEY_LOCAL_MACHINE\\Software\\Talvox\\ZOR\\6.4]\n";

    private static int failures;
    private static Path work;
    private static Path registry;

    private EBUtilitiesTest() {}

    public static void main(String[] args) throws Exception {
        if (args.length != 1) {
            System.err.println("usage: EBUtilitiesTest <work folder>");
            System.exit(2);
        }
        String registryPath = System.getenv("ZOR_EBUTIL_REGISTRY");
        if (registryPath == null || registryPath.isEmpty()) {
            System.err.println("ZOR_EBUTIL_REGISTRY is not set");
            System.exit(2);
        }
        work = Paths.get(args[0]).toAbsolutePath();
        registry = Paths.get(registryPath).toAbsolutePath();
        deleteTree(work);
        Files.createDirectories(work);
        Files.createDirectories(registry.getParent());

        System.loadLibrary("zor_ebutil");

        String exeDir = Files.readSymbolicLink(Paths.get("/proc/self/exe")).getParent().toString();
        if (Files.exists(Paths.get(exeDir, "zor.dll"))) {
            System.err.println("the launcher's directory holds zor.dll: " + exeDir);
            System.exit(2);
        }

        // Nothing registered at all.
        Files.deleteIfExists(registry);
        expect("no registry file, default lookup: the executable's directory", null, exeDir);
        expect("no registry file, a value name: the empty string", "ZorDir", "");

        // Source 1 only.
        Path prod = dir("prod");
        Path custom = dir("custom");
        writeRegistry(value("ZorDir", prod) + value("Custom", custom), null);
        expect("unconfirmed ZorDir: the executable's directory", null, exeDir);
        expect("a value name that is not set: the empty string, not null", "Unset", "");
        expect("a value name that is set: the executable's directory follows it", "Custom", exeDir);
        file(prod.resolve("zor.dll"));
        expect("ZorDir confirmed by zor.dll, ending in a separator", null, prod + "/");
        expect("value names ignore case", "cUsToM", exeDir);

        // The registered installation.
        Path apps = dir("apps");
        String bin = apps + "/ZOR64/bin/bin.x86_64/";
        file(Paths.get(bin, "zorde.exe"));
        Files.delete(prod.resolve("zor.dll"));
        writeRegistry(value("ZorDir", prod) + value("Custom", custom), apps.toString());
        expect("default lookup, installation without zor.dll: its bin directory", null, bin);
        expect("a value name that is not set: the installation's bin directory", "Unset", bin);
        expect("a value name that is set: the installation's bin directory", "Custom", bin);
        file(Paths.get(bin, "zor.dll"));
        expect("default lookup confirmed in the installation", null, bin);

        Path kw = dir("kw");
        String kwBin = kw + "/ZOR64KW/bin/bin.x86_64/";
        file(Paths.get(kwBin, "zorde.exe"));
        writeRegistry("", kw + "/");
        expect("only the second layout holds the marker", "Unset", kwBin);

        // Text beyond the Basic Multilingual Plane (U+1F600, a surrogate pair
        // in Java) crosses the boundary whole, both ways.
        Path astral = dir("pr\uD83D\uDE00d");
        file(astral.resolve("zor.dll"));
        writeRegistry(value("Z\uD83D\uDE00rDir", astral) + value("ZorDir", astral), null);
        expect("a value name beyond the BMP", "Z\uD83D\uDE00rDir", exeDir);
        expect("a value name with a lone surrogate matches nothing", "Z\uD83DrDir", "");
        expect("a directory beyond the BMP", null, astral + "/");

        // Text beyond ASCII crosses the boundary both ways.
        Path accented = dir("pr\u00f6d\u00fckt");
        file(accented.resolve("zor.dll"));
        writeRegistry(value("Z\u00f6rDir", accented), null);
        expect("a value name beyond ASCII", "Z\u00f6rDir", exeDir);
        writeRegistry(value("ZorDir", accented), null);
        expect("a directory beyond ASCII", null, accented + "/");

        concurrentCalls(accented + "/");

        if (failures > 0) {
            System.err.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("EBUtilitiesTest: all checks passed");
    }

    // The VM may call the native method on several threads at once.
    private static void concurrentCalls(final String expected) throws InterruptedException {
        final AtomicInteger wrong = new AtomicInteger();
        List<Thread> threads = new ArrayList<>();
        for (int t = 0; t < 8; t++) {
            Thread thread = new Thread(new Runnable() {
                @Override
                public void run() {
                    for (int i = 0; i < 200; i++) {
                        if (!expected.equals(EBUtilities.nativeQueryZORLibraryLocation(null))) {
                            wrong.incrementAndGet();
                        }
                        if (!"".equals(EBUtilities.nativeQueryZORLibraryLocation("Unset"))) {
                            wrong.incrementAndGet();
                        }
                    }
                }
            });
            threads.add(thread);
            thread.start();
        }
        for (Thread thread : threads) thread.join();
        check("concurrent calls all answer alike", wrong.get() == 0, wrong.get() + " wrong answers");
    }

    private static void expect(String what, String valueName, String expected) {
        String answer = EBUtilities.nativeQueryZORLibraryLocation(valueName);
        check(what, expected.equals(answer), "expected \"" + expected + "\", got "
                + (answer == null ? "null" : "\"" + answer + "\""));
    }

    private static void check(String what, boolean ok, String detail) {
        if (ok) {
            System.out.println("ok   " + what);
        } else {
            failures++;
            System.out.println("FAIL " + what + ": " + detail);
        }
    }

    private static String value(String name, Path dir) {
        return quoted(name) + "=" + quoted(dir.toString()) + "\n";
    }

    private static void writeRegistry(String vybValues, String installDir) throws IOException {
        StringBuilder text = new StringBuilder(HEADER).append(VYB).append(vybValues);
        if (installDir != null) {
            text.append('\n').append(ZOR).append(quoted("InstallDir")).append('=')
                    .append(quoted(installDir)).append('\n');
        }
        Files.write(registry, text.toString().getBytes(StandardCharsets.UTF_8));
    }

    private static String quoted(String text) {
        return "\"" + text.replace("\\", "\\\\").replace("\"", "\\\"") + "\"";
    }

    private static Path dir(String name) throws IOException {
        return Files.createDirectories(work.resolve(name));
    }

    private static void file(Path path) throws IOException {
        Files.createDirectories(path.getParent());
        Files.write(path, new byte[] {1});
    }

    private static void deleteTree(Path root) throws IOException {
        if (!Files.exists(root)) return;
        Files.walkFileTree(root, new SimpleFileVisitor<Path>() {
            @Override
            public FileVisitResult visitFile(Path file, BasicFileAttributes attrs) throws IOException {
                Files.delete(file);
                return FileVisitResult.CONTINUE;
            }

            @Override
            public FileVisitResult postVisitDirectory(Path dir, IOException e) throws IOException {
                Files.delete(dir);
                return FileVisitResult.CONTINUE;
            }
        });
    }
}
