package com.kivro.quillet.word;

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

/**
 * Filled templates, saved, read by LibreOffice: every written, substituted and bound value is
 * there, exactly, and nothing else changed.
 */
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
            assertEquals("Dear Smith & <Sons> Ünïcødé,\nAmount\n1.5\nThird\nlinked\n"
                    + "City: Capital City\nCustomer: Initech\nDue «Date»\nDate: 12\t03\n2026 end\n\uF04A smile\nA\tB\nC",
                    text.get("filled.docx").strip());
        } finally {
            WorkingFolder.deleteTree(dir);
        }
    }

    /**
     * Controls stored as Word stores them: a placeholder in several runs, a block of paragraphs, a
     * control bound to data LibreOffice does not look up (no relationship leads to it), a group,
     * a control inside another. The whole text before and after.
     */
    @Test
    void libreOfficeShowsExactlyTheWrittenValues() throws Exception {
        String placeholder = "<w:rPr><w:rStyle w:val=\"PlaceholderText\"/></w:rPr>";
        String body = "<w:p><w:r><w:t xml:space=\"preserve\">Name: </w:t></w:r><w:sdt><w:sdtPr>"
                + "<w:tag w:val=\"Name\"/><w:showingPlcHdr/></w:sdtPr><w:sdtContent>"
                + "<w:r>" + placeholder + "<w:t xml:space=\"preserve\">Click </w:t></w:r>"
                + "<w:r><w:rPr><w:rStyle w:val=\"PlaceholderText\"/><w:b/></w:rPr><w:t>here</w:t></w:r>"
                + "<w:r>" + placeholder + "<w:t xml:space=\"preserve\"> to enter text.</w:t></w:r>"
                + "</w:sdtContent></w:sdt></w:p>"
                + "<w:sdt><w:sdtPr><w:tag w:val=\"Body\"/></w:sdtPr><w:sdtContent>"
                + "<w:p><w:r><w:t>First para</w:t></w:r></w:p><w:p><w:r><w:t>Old body</w:t></w:r></w:p>"
                + "</w:sdtContent></w:sdt>"
                + "<w:p><w:r><w:t xml:space=\"preserve\">City: </w:t></w:r><w:sdt><w:sdtPr><w:tag w:val=\"City\"/>"
                + "<w:dataBinding w:xpath=\"/order/city\" w:storeItemID=\"" + WordFixture.ORDER_ID + "\"/>"
                + "</w:sdtPr><w:sdtContent><w:r><w:t>Oldtown</w:t></w:r></w:sdtContent></w:sdt></w:p>"
                + "<w:sdt><w:sdtPr><w:tag w:val=\"Closing\"/><w:group/></w:sdtPr><w:sdtContent>"
                + "<w:p><w:r><w:t>Yours,</w:t></w:r></w:p><w:p><w:sdt><w:sdtPr><w:tag w:val=\"Signer\"/></w:sdtPr>"
                + "<w:sdtContent><w:r><w:t>Your name</w:t></w:r></w:sdtContent></w:sdt></w:p></w:sdtContent></w:sdt>"
                + "<w:p><w:sdt><w:sdtPr><w:tag w:val=\"Outer\"/></w:sdtPr><w:sdtContent>"
                + "<w:r><w:t xml:space=\"preserve\">a </w:t></w:r><w:sdt><w:sdtPr><w:tag w:val=\"Deep\"/></w:sdtPr>"
                + "<w:sdtContent><w:r><w:t>b</w:t></w:r></w:sdtContent></w:sdt>"
                + "<w:r><w:t xml:space=\"preserve\"> c</w:t></w:r></w:sdtContent></w:sdt></w:p>";
        String rels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                + "<Relationship Id=\"rIdHeader\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                + "relationships/header\" Target=\"header1.xml\"/><Relationship Id=\"rIdFooter\" Type=\""
                + "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer\" Target=\"footer1.xml\"/>"
                + "</Relationships>";
        Path dir = Files.createTempDirectory("docmodel-lo");
        try {
            Path template = dir.resolve("controls.docx");
            Path filled = dir.resolve("controls-filled.docx");
            Files.write(template, new WordFixture().body(body).part("word/_rels/document.xml.rels", rels).build());
            try (DocModel doc = open(Files.readAllBytes(template), "controls.docx")) {
                doc.writeValue("Name", "Σίσυφος Жук 日本 Zoë");
                doc.writeValue("Body", "New body");
                doc.writeValue("City", "Newtown");
                doc.writeValue("Signer", "Ådne");
                doc.writeValue("Deep", "deep");
                try (OutputStream out = Files.newOutputStream(filled)) {
                    doc.writeToOutput(out);
                }
            }
            Map<String, String> text = LibreOffice.toText(template, filled);
            assertEquals("Name: Click here to enter text.\nFirst para\nOld body\nCity: Oldtown\nYours,\nYour name\na b c",
                    text.get("controls.docx").strip());
            assertEquals("Name: Σίσυφος Жук 日本 Zoë\nNew body\nCity: Newtown\nYours,\nÅdne\na deep c",
                    text.get("controls-filled.docx").strip());
        } finally {
            WorkingFolder.deleteTree(dir);
        }
    }
}
