package com.kivro.quillet;

import static com.kivro.quillet.word.Packages.open;
import static org.junit.jupiter.api.Assertions.assertEquals;

import com.kivro.quillet.pkg.WorkingFolder;
import com.kivro.quillet.word.LibreOffice;
import com.kivro.quillet.word.WordFixture;
import java.io.OutputStream;
import java.math.BigDecimal;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Map;
import org.junit.jupiter.api.Test;

/** A filled template, saved, read by LibreOffice: every written, substituted and bound value is there. */
class DocModelLibreOfficeTest {
    @Test
    void libreOfficeShowsTheFilledTemplate() throws Exception {
        Path dir = Files.createTempDirectory("docmodel-lo");
        try {
            Path template = dir.resolve("template.docx");
            Path filled = dir.resolve("filled.docx");
            Files.write(template, new WordFixture().build());
            try (DocModel doc = open(Files.readAllBytes(template), "template.docx")) {
                doc.writeValue("Name", "Smith & <Sons> Ünïcødé");
                doc.writeValue("Amount", new BigDecimal("1.5"));
                doc.writeValue("Notes", "Third");
                doc.writeValue("City", "Capital City");
                doc.writeValue("Customer", "Initech");
                doc.replaceText("«Date»", "12\t03\n2026");
                try (OutputStream out = Files.newOutputStream(filled)) {
                    doc.writeToOutput(out);
                }
            }
            Map<String, String> text = LibreOffice.toText(template, filled);
            // LibreOffice leaves headers and footers out of its text; the bound controls show
            // the custom XML data, not the run text stored in the document part.
            assertEquals("Dear Click here to enter text.,\nAmount\n0.00\nFirst line\nSecond line\nlinked\n"
                    + "City: Shelbyville\nCustomer: Globex\nDue «Date»\nDate: «Date» end\n\uF04A smile\nA\tB\nC",
                    text.get("template.docx").strip());
            assertEquals("Dear Smith & <Sons> Ünïcødé,\nAmount\n1.5\nFirst line\nThird\nlinked\n"
                    + "City: Capital City\nCustomer: Initech\nDue «Date»\nDate: 12\t03\n2026 end\n\uF04A smile\nA\tB\nC",
                    text.get("filled.docx").strip());
        } finally {
            WorkingFolder.deleteTree(dir);
        }
    }
}
