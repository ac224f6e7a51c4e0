package com.kivro.quillet.pdf;

import com.lowagie.text.pdf.PdfWriter;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.LinkedHashMap;
import java.util.Map;

/**
 * Writes the PDF fixtures into a folder for tests that drive the whole plug-in:
 * {@code java -cp <test classes and libraries> com.kivro.quillet.pdf.PdfFixtureFiles <folder>}.
 */
public final class PdfFixtureFiles {
    private PdfFixtureFiles() {
    }

    public static void main(String[] args) throws Exception {
        Path folder = Path.of(args[0]);
        Files.createDirectories(folder);
        byte[] form = PdfFixtures.form().build();
        Map<String, byte[]> files = new LinkedHashMap<>();
        files.put("Form.PDF", PdfFixtures.form().images().build());
        files.put("bare.pdf", PdfFixtures.form().noInfo().build());
        files.put("unfillable.pdf", PdfFixtures.form().unfillableField("broken").build());
        files.put("encrypted.pdf", PdfFixtures.form().encrypted(PdfWriter.ENCRYPTION_AES_128).build());
        byte[] signed = PdfFixtures.signWithCms(form, PdfFixtures.signer(3));
        files.put("signed.pdf", signed);
        files.put("modified.pdf", PdfFixtures.modifiedAfterSigning(signed));
        files.put("truncated.pdf", HostilePdfs.truncated(form));
        files.put("broken-xref.pdf", HostilePdfs.brokenCrossReference());
        files.put("xref-loop.pdf", HostilePdfs.crossReferenceLoop());
        files.put("objstm-loop.pdf", HostilePdfs.objectStreamLoop(true));
        files.put("fields5000.pdf", PdfFixtures.form().textFields(5000).build());
        for (Map.Entry<String, byte[]> file : files.entrySet()) {
            Files.write(folder.resolve(file.getKey()), file.getValue());
        }
    }
}
