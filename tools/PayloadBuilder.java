import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Set;
import java.util.stream.Stream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;
import java.util.zip.ZipOutputStream;

/**
 * Builds a plug-in payload archive: META-INF/MANIFEST.MF first (the native host
 * and the JDK both expect it there), then class and resource folders, then the
 * entries of library jars, unpacked, without their signatures or manifests.
 * Service lists of the same name are joined, each library's licence and notice
 * files go under META-INF/licenses/<jar name>/, and the alternative classes of
 * multi-release jars stay out (the payload is one class path of base classes,
 * and every library's base classes run on the Java the plug-in needs).
 *
 * Usage: java PayloadBuilder.java OUT.jar MANIFEST DIR... [LIB.jar...]
 */
public final class PayloadBuilder {
    public static void main(String[] args) throws IOException {
        if (args.length < 2) {
            System.err.println("usage: PayloadBuilder OUT.jar MANIFEST [DIR|JAR]...");
            System.exit(2);
        }
        Path out = Path.of(args[0]);
        Path tmp = out.resolveSibling(out.getFileName() + ".tmp");
        Set<String> written = new HashSet<>();
        Map<String, StringBuilder> services = new LinkedHashMap<>();
        try (ZipOutputStream zip = new ZipOutputStream(Files.newOutputStream(tmp))) {
            put(zip, written, "META-INF/MANIFEST.MF", Files.readAllBytes(Path.of(args[1])));
            for (int i = 2; i < args.length; i++) {
                Path source = Path.of(args[i]);
                if (Files.isDirectory(source)) {
                    addFolder(zip, written, source);
                } else if (Files.isRegularFile(source)) {
                    addJar(zip, written, services, source);
                }
            }
            for (Map.Entry<String, StringBuilder> list : services.entrySet()) {
                put(zip, written, list.getKey(), list.getValue().toString().getBytes(StandardCharsets.UTF_8));
            }
        }
        Files.move(tmp, out, java.nio.file.StandardCopyOption.REPLACE_EXISTING);
    }

    private static void addFolder(ZipOutputStream zip, Set<String> written, Path root) throws IOException {
        List<Path> files = new ArrayList<>();
        try (Stream<Path> walk = Files.walk(root)) {
            walk.filter(Files::isRegularFile).sorted().forEach(files::add);
        }
        for (Path file : files) {
            String name = root.relativize(file).toString().replace('\\', '/');
            if (!skipped(name)) {
                put(zip, written, name, Files.readAllBytes(file));
            }
        }
    }

    private static void addJar(ZipOutputStream zip, Set<String> written, Map<String, StringBuilder> services,
            Path jar) throws IOException {
        String library = jar.getFileName().toString().replaceFirst("\\.jar$", "");
        try (ZipFile in = new ZipFile(jar.toFile())) {
            var entries = in.entries();
            while (entries.hasMoreElements()) {
                ZipEntry entry = entries.nextElement();
                String name = entry.getName();
                if (entry.isDirectory() || skipped(name)) {
                    continue;
                }
                byte[] data;
                try (InputStream stream = in.getInputStream(entry)) {
                    data = stream.readAllBytes();
                }
                if (name.startsWith("META-INF/services/")) {
                    StringBuilder list = services.computeIfAbsent(name, key -> new StringBuilder());
                    list.append(new String(data, StandardCharsets.UTF_8));
                    if (list.length() > 0 && list.charAt(list.length() - 1) != '\n') {
                        list.append('\n');
                    }
                } else if (legal(name)) {
                    put(zip, written, "META-INF/licenses/" + library + "/" + name.substring("META-INF/".length()), data);
                } else {
                    put(zip, written, name, data);
                }
            }
        }
    }

    /** A library's licence, notice or dependency list, kept beside the others rather than over them. */
    private static boolean legal(String name) {
        String upper = name.toUpperCase(Locale.ROOT);
        return upper.startsWith("META-INF/") && upper.indexOf('/', "META-INF/".length()) < 0
                && (upper.startsWith("META-INF/LICENSE") || upper.startsWith("META-INF/NOTICE")
                        || upper.startsWith("META-INF/DEPENDENCIES"));
    }

    /** Manifests and signature files of libraries must not reach the payload. */
    private static boolean skipped(String name) {
        String upper = name.toUpperCase(Locale.ROOT);
        if (upper.equals("META-INF/MANIFEST.MF") || upper.equals("MODULE-INFO.CLASS")
                || upper.startsWith("META-INF/VERSIONS/") || upper.startsWith("OSGI-INF/")) {
            return true;
        }
        return upper.startsWith("META-INF/")
                && (upper.endsWith(".SF") || upper.endsWith(".RSA") || upper.endsWith(".DSA")
                        || upper.endsWith(".EC") || upper.startsWith("META-INF/SIG-"));
    }

    private static void put(ZipOutputStream zip, Set<String> written, String name, byte[] data)
            throws IOException {
        if (!written.add(name)) {
            return; // the first copy of a class wins, as on a class path
        }
        ZipEntry entry = new ZipEntry(name);
        entry.setTime(0L);
        zip.putNextEntry(entry);
        zip.write(data);
        zip.closeEntry();
    }

    private PayloadBuilder() {}
}
