import com.lowagie.text.Document;
import com.lowagie.text.Font;
import com.lowagie.text.PageSize;
import com.lowagie.text.Paragraph;
import com.lowagie.text.Rectangle;
import com.lowagie.text.pdf.BaseFont;
import com.lowagie.text.pdf.PdfContentByte;
import com.lowagie.text.pdf.PdfWriter;
import com.lowagie.text.pdf.RadioCheckField;
import com.lowagie.text.pdf.TextField;
import java.io.FileOutputStream;

/**
 * Writes docs/samples/form.pdf, the README's sample PDF form: a one-page registration form with
 * the text fields "name", "city" and "postcode" (at most 5 characters), the multi-line
 * "notes" and the check box "agree", each field in Helvetica as most forms have it.
 *
 * Usage: java -cp /usr/share/java/itext.jar docs/samples/MakeForm.java docs/samples/form.pdf
 */
public final class MakeForm {
    public static void main(String[] args) throws Exception {
        Document document = new Document(PageSize.A5);
        try (FileOutputStream out = new FileOutputStream(args[0])) {
            PdfWriter writer = PdfWriter.getInstance(document, out);
            document.addTitle("Registration");
            document.addCreator("docs/samples/MakeForm.java");
            document.open();
            document.add(new Paragraph("Registration", new Font(Font.HELVETICA, 16, Font.BOLD)));
            PdfContentByte page = writer.getDirectContent();
            BaseFont labels = BaseFont.createFont(BaseFont.HELVETICA, BaseFont.WINANSI, BaseFont.NOT_EMBEDDED);
            float y = 500;
            for (String[] field : new String[][] {{"name", "Name"}, {"city", "City"}, {"postcode", "Postcode"}}) {
                label(page, labels, field[1], y);
                TextField text = new TextField(writer, new Rectangle(110, y - 4, 380, y + 14), field[0]);
                text.setBorderColor(java.awt.Color.GRAY);
                text.setBorderWidth(1);
                if (field[0].equals("postcode")) {
                    text.setMaxCharacterLength(5);
                }
                writer.addAnnotation(text.getTextField());
                y -= 36;
            }
            label(page, labels, "Notes", y);
            TextField notes = new TextField(writer, new Rectangle(110, y - 56, 380, y + 14), "notes");
            notes.setOptions(TextField.MULTILINE);
            notes.setBorderColor(java.awt.Color.GRAY);
            notes.setBorderWidth(1);
            writer.addAnnotation(notes.getTextField());
            y -= 92;
            label(page, labels, "I agree", y);
            RadioCheckField agree = new RadioCheckField(writer, new Rectangle(110, y - 2, 124, y + 12), "agree", "Yes");
            agree.setCheckType(RadioCheckField.TYPE_CHECK);
            agree.setBorderColor(java.awt.Color.GRAY);
            writer.addAnnotation(agree.getFullField());
            document.close();
        }
    }

    private static void label(PdfContentByte page, BaseFont font, String text, float y) {
        page.beginText();
        page.setFontAndSize(font, 11);
        page.setTextMatrix(40, y);
        page.showText(text + ":");
        page.endText();
    }
}
