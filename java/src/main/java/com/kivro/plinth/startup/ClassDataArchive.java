package com.kivro.plinth.startup;

import java.io.File;
import java.io.IOException;
import java.lang.management.ManagementFactory;
import java.nio.file.Files;
import java.nio.file.StandardCopyOption;
import java.util.logging.Level;
import java.util.logging.Logger;
import javax.management.JMException;
import javax.management.ObjectName;

/**
 * Asks the running VM to write the classes it has loaded into a class-data archive that later
 * VMs map at start. The VM must have been created to record them. The archive is written
 * under a name of this process's own and moved into place whole, since several processes may
 * make the same archive at once; a failure leaves no file and only a log line.
 */
final class ClassDataArchive {
    private static final Logger log = Logger.getLogger(ClassDataArchive.class.getName());

    private ClassDataArchive() {
    }

    static void dump(String path) {
        File target = new File(path);
        File partial = new File(path + "." + ProcessHandle.current().pid() + ".part");
        try {
            ObjectName commands = new ObjectName("com.sun.management:type=DiagnosticCommand");
            ManagementFactory.getPlatformMBeanServer().invoke(commands, "vmCds",
                    new Object[] {new String[] {"dynamic_dump", partial.getPath()}},
                    new String[] {String[].class.getName()});
            if (!partial.isFile()) {
                log.config("The runtime made no class-data archive");
                return;
            }
            Files.move(partial.toPath(), target.toPath(), StandardCopyOption.REPLACE_EXISTING,
                    StandardCopyOption.ATOMIC_MOVE);
            log.config("Class-data archive made: " + target);
        } catch (JMException | IOException | RuntimeException e) {
            log.log(Level.CONFIG, "No class-data archive: {0}", e.toString());
        } finally {
            partial.delete();
        }
    }
}
