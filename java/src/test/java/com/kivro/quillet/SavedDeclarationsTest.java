package com.kivro.quillet;

import static org.junit.jupiter.api.Assertions.assertEquals;

import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.quillet.word.DocModel;
import com.kivro.quillet.word.Packages;
import com.kivro.quillet.word.WordFixture;
import com.kivro.quillet.workbook.WorkbookFixtures;
import com.kivro.quillet.workbook.WorkbookModel;
import com.kivro.quillet.xml.XmlModel;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;
import java.util.Map;
import java.util.Properties;
import org.junit.jupiter.api.Test;

/**
 * Every kind that rewrites XML parts keeps each part's declared standalone value, or its lack
 * of one, read from the saved bytes.
 */
class SavedDeclarationsTest {
    private static final String YES = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
    private static final String NO = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>";
    private static final String NONE = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

    private static String declaration(byte[] part) {
        String text = new String(part, StandardCharsets.UTF_8);
        return text.substring(0, text.indexOf("?>") + 2);
    }

    private static byte[] saved(QuilletModel model) throws Exception {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        model.writeToOutput(out);
        return out.toByteArray();
    }

    private static <T extends QuilletModel> T opened(T model, byte[] bytes, String name) throws Exception {
        model.setInput(new InputStreamInfo(new ByteArrayInputStream(bytes), name, bytes.length, null));
        return model;
    }

    @Test
    void wordPartsAndTheirCustomDataKeepTheirDeclarations() throws Exception {
        String data = WordFixture.ORDER_DATA.replace("encoding=\"UTF-8\"?>", "encoding=\"UTF-8\" standalone=\"no\"?>");
        byte[] docx = new WordFixture().part("customXml/item1.xml", data).build();
        try (DocModel doc = Packages.open(docx, "template.docx")) {
            doc.writeValue("Name", "Smith");
            doc.writeValue("City", "Capital City"); // bound to item1
            doc.writeValue("Customer", "Initech"); // bound to item2
            Map<String, byte[]> parts = Packages.entries(Packages.save(doc));
            assertEquals(YES, declaration(parts.get("word/document.xml")));
            assertEquals(YES, declaration(parts.get("word/header1.xml")));
            assertEquals(NO, declaration(parts.get("customXml/item1.xml")));
            assertEquals(NONE, declaration(parts.get("customXml/item2.xml")));
        }
    }

    @Test
    void workbookPartsKeepTheirsAndANewPartIsStandalone() throws Exception {
        try (WorkbookModel book = opened(new WorkbookModel(new Properties()), WorkbookFixtures.bare(), "bare.xlsx")) {
            book.writeValue("Sheet1!A1", "text, which needs a shared strings part");
            Map<String, byte[]> parts = Packages.entries(saved(book));
            assertEquals(YES, declaration(parts.get("xl/worksheets/sheet1.xml")));
            assertEquals(YES, declaration(parts.get("xl/sharedStrings.xml")));
        }
    }

    @Test
    void anXmlDocumentKeepsItsDeclaration() throws Exception {
        for (String declared : new String[] {YES, NO, "<?xml version=\"1.0\"?>"}) {
            byte[] xml = (declared + "\n<a><b>x</b></a>").getBytes(StandardCharsets.UTF_8);
            try (XmlModel model = opened(new XmlModel(), xml, "a.xml")) {
                model.writeValue("/a/b", "y");
                assertEquals(declared.equals(YES) || declared.equals(NO) ? declared : NONE,
                        declaration(saved(model)));
            }
        }
    }
}
