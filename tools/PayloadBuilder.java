import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.stream.Stream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;
import java.util.zip.ZipOutputStream;

/**
 * Builds a plug-in payload archive: META-INF/MANIFEST.MF first (the native host
 * and the JDK both expect it there), then class and resource folders, then the
 * entries of library jars, unpacked, without their signatures or manifests.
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
        try (ZipOutputStream zip = new ZipOutputStream(Files.newOutputStream(tmp))) {
            put(zip, written, "META-INF/MANIFEST.MF", Files.readAllBytes(Path.of(args[1])));
            for (int i = 2; i < args.length; i++) {
                Path source = Path.of(args[i]);
                if (Files.isDirectory(source)) {
                    addFolder(zip, written, source);
                } else if (Files.isRegularFile(source)) {
                    addJar(zip, written, source);
                }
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

    private static void addJar(ZipOutputStream zip, Set<String> written, Path jar) throws IOException {
        try (ZipFile in = new ZipFile(jar.toFile())) {
            var entries = in.entries();
            while (entries.hasMoreElements()) {
                ZipEntry entry = entries.nextElement();
                if (entry.isDirectory() || skipped(entry.getName())) {
                    continue;
                }
                try (InputStream data = in.getInputStream(entry)) {
                    put(zip, written, entry.getName(), data.readAllBytes());
                }
            }
        }
    }

    /** Manifests and signature files of libraries must not reach the payload. */
    private static boolean skipped(String name) {
        String upper = name.toUpperCase(java.util.Locale.ROOT);
        if (upper.equals("META-INF/MANIFEST.MF") || upper.equals("MODULE-INFO.CLASS")) {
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
