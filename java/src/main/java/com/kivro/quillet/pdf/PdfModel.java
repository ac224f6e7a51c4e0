package com.kivro.quillet.pdf;

import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.quillet.DocumentInput;
import com.kivro.quillet.DocumentProblems;
import com.kivro.quillet.FlattenOnSave;
import com.kivro.quillet.NotSupportedForKind;
import com.kivro.quillet.QuilletModel;
import com.kivro.quillet.extract.IndexReader;
import com.kivro.quillet.kinds.DocumentKind;
import com.kivro.quillet.pdf.PdfCrossReferenceChain;
import com.kivro.quillet.pdf.PdfFieldOrder;
import com.kivro.quillet.pdf.PdfFormFiller;
import com.kivro.quillet.pdf.PdfImages;
import com.kivro.quillet.pdf.PdfInformation;
import com.kivro.quillet.pdf.PdfMaxLength;
import com.kivro.quillet.pdf.PdfPageText;
import com.kivro.quillet.pdf.fonts.FallbackFonts;
import com.lowagie.text.exceptions.BadPasswordException;
import com.lowagie.text.pdf.AcroFields;
import com.lowagie.text.pdf.PdfReader;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.Reader;
import java.math.BigDecimal;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Map;
import java.util.Properties;
import java.util.Set;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * A PDF form: its AcroForm fields, read and written through a map of texts, and read-only
 * pseudo-fields for the information entries, the embedded images and the signature states.
 * The bytes are parsed once at load, and the first save stamps that parse; stamping changes
 * it, so whatever needs the document after a save parses the loaded bytes afresh. Every save
 * thus starts from the document as loaded plus the values written so far.
 */
public class PdfModel implements QuilletModel, FlattenOnSave {
    private static final String DEFAULT_NAME = "file.pdf";
    private static final FallbackFonts SYSTEM_FONTS = new FallbackFonts();
    private static final Pattern IMAGE_FIELD = Pattern.compile("@image\\s*\\[([0-9]+)\\]");

    private final Properties properties;
    private final FallbackFonts fonts;
    private InputStreamInfo stream;
    private String name = DEFAULT_NAME;
    private byte[] content;
    private byte[] password;
    private PdfReader reader;
    private AcroFields fields;
    private Map<String, String> formValues;
    private final Set<String> written = new LinkedHashSet<>();
    private Integer imageCount;
    private boolean flatten;

    public PdfModel(Properties properties) {
        this(properties, SYSTEM_FONTS);
    }

    /** @param fonts where appearances find the characters a field's own font lacks */
    PdfModel(Properties properties, FallbackFonts fonts) {
        this.properties = properties;
        this.fonts = fonts;
    }

    /** Whether the next save flattens the form; every save function sets it. */
    @Override
    public void setFlatten(boolean flatten) {
        this.flatten = flatten;
    }

    @Override
    public void setInput(InputStreamInfo input) throws Exception {
        stream = input;
        name = DocumentInput.name(input, name);
        try (InputStream in = DocumentInput.stream(input, name)) {
            content = in.readAllBytes();
        }
        String given = properties.getProperty("password");
        password = given == null || given.isEmpty() ? null : given.getBytes(StandardCharsets.UTF_8);
        try {
            PdfCrossReferenceChain.check(content);
        } catch (FeedbackException loop) {
            throw DocumentProblems.damaged(name, DocumentKind.PDF, loop);
        }
        reader = parse();
    }

    /** The parsed document, parsed again from the loaded bytes when a save has used it up. */
    private PdfReader reader() throws FeedbackException {
        if (reader == null) {
            reader = parse();
        }
        return reader;
    }

    /** A new parse of the loaded bytes; the parser's account follows our message as its cause. */
    private PdfReader parse() throws FeedbackException {
        try {
            PdfReader parsed = new PdfReader(content, password);
            // The library lets a user password stamp too; only the owner password may.
            parsed.setModificationAllowedWithoutOwnerPassword(false);
            return parsed;
        } catch (BadPasswordException e) {
            throw new FeedbackException("The PDF " + name + " is protected by a password, and "
                    + (password == null ? "none was given" : "the one given does not open it")
                    + ". Load it with its password as the option password=...", e);
        } catch (StackOverflowError e) {
            throw new FeedbackException("The PDF " + name + " is damaged: its objects refer to each other without"
                    + " end. Open it in its application and save it again.", e);
        } catch (IOException | RuntimeException e) {
            throw DocumentProblems.damaged(name, DocumentKind.PDF, e);
        }
    }

    /** The library builds its whole field tree on every call, so the model keeps the one it asked for. */
    private AcroFields fields() throws FeedbackException {
        if (fields == null) {
            fields = reader().getAcroFields();
        }
        return fields;
    }

    /** Every named field with its current value, in the order the fields appear on the pages. */
    private Map<String, String> formValues() throws FeedbackException {
        if (formValues == null) {
            Map<String, String> values = new LinkedHashMap<>();
            for (String field : PdfFieldOrder.names(fields())) {
                if (!field.isEmpty()) {
                    String value = fields().getField(field);
                    values.put(field, value == null ? "" : value);
                }
            }
            formValues = values;
        }
        return formValues;
    }

    @Override
    public List<String> getFieldList() throws FeedbackException {
        return new ArrayList<>(formValues().keySet());
    }

    @Override
    public Object readValue(String fieldName) throws Exception {
        if (fieldName.equalsIgnoreCase("@imagecount")) {
            return getImageCount();
        }
        Matcher image = IMAGE_FIELD.matcher(fieldName);
        if (image.matches()) {
            return getImage(image.group(1));
        }
        String infoKey = PdfInformation.keyFor(fieldName);
        if (infoKey != null) {
            @SuppressWarnings("unchecked")
            Map<String, String> info = reader().getInfo();
            return new PdfInformation(info).read(infoKey);
        }
        String signature = signatureState(fieldName);
        if (signature != null) {
            return signature;
        }
        Map<String, String> values = formValues();
        if (!values.containsKey(fieldName)) {
            throw new FeedbackException("Unknown field name: " + fieldName);
        }
        return values.get(fieldName);
    }

    /** "Revision: n\nCoversWholeDocument: b" for a signed signature field, null for any other name. */
    private String signatureState(String fieldName) throws FeedbackException {
        try {
            if (!fields().getSignatureTypes().containsKey(fieldName)) {
                return null;
            }
            return "Revision: " + fields().getRevision(fieldName) + "\nCoversWholeDocument: "
                    + fields().signatureCoversWholeDocument(fieldName);
        } catch (RuntimeException e) {
            throw new FeedbackException("Signature exception for signature field " + fieldName, e);
        }
    }

    public int getImageCount() throws FeedbackException {
        if (imageCount == null) {
            try {
                imageCount = new PdfImages(reader()).count();
            } catch (RuntimeException e) {
                throw new FeedbackException("Could not count the images of the PDF " + name, e);
            }
        }
        return imageCount;
    }

    /** The picture of image n (from 0), or null when its encoding is not a picture we can read. */
    public BufferedImage getImage(int index) throws FeedbackException {
        return getImage(Integer.toString(index));
    }

    private BufferedImage getImage(String index) throws FeedbackException {
        try {
            return new PdfImages(reader()).read(Integer.parseInt(index));
        } catch (IOException | RuntimeException e) {
            throw new FeedbackException("Unable to read image at index " + index + " of the PDF " + name, e);
        }
    }

    @Override
    public void writeValue(String fieldName, Object value) throws Exception {
        Map<String, String> values = formValues();
        if (!values.containsKey(fieldName)) {
            throw new FeedbackException("Unknown field name: " + fieldName);
        }
        String text = textForm(value);
        PdfMaxLength.check(fields(), fieldName, text);
        values.put(fieldName, text);
        written.add(fieldName);
    }

    /** Text as it is, numbers in decimal without a needless fraction, dates and times as they print. */
    static String textForm(Object value) {
        if (value == null) {
            return "";
        }
        if (value instanceof BigDecimal) {
            BigDecimal number = (BigDecimal) value;
            return number.signum() == 0 ? "0" : number.stripTrailingZeros().toPlainString();
        }
        if (value instanceof Double || value instanceof Float) {
            double number = ((Number) value).doubleValue();
            if (number == Math.rint(number) && Math.abs(number) < 1e15) {
                return Long.toString((long) number);
            }
        }
        return value.toString();
    }

    /**
     * Stamps the document with the written values. Only written fields are set: the others keep
     * their values and appearances exactly as loaded (a multiple choice list or a signature is not
     * rewritten through a single text). With nothing written and nothing to flatten, the saved
     * file is the loaded bytes themselves. A save the filler refuses before stamping leaves the
     * parse as it was; any other save uses it up.
     */
    @Override
    public void writeToOutput(OutputStream out) throws Exception {
        if (written.isEmpty() && !flatten) {
            out.write(content);
            return;
        }
        Map<String, String> changes = new LinkedHashMap<>();
        if (formValues != null) {
            for (Map.Entry<String, String> entry : formValues.entrySet()) {
                if (written.contains(entry.getKey())) {
                    changes.put(entry.getKey(), entry.getValue());
                }
            }
        }
        PdfReader stamped = reader();
        try {
            PdfFormFiller.fill(stamped, fields(), password, changes, flatten, fonts, out);
        } finally {
            // A stamper marks the parse it changes; one refused before stamping stays usable.
            if (stamped.isTampered()) {
                reader = null;
                fields = null;
                stamped.close();
            }
        }
    }

    @Override
    public void replaceText(String searchText, String replaceText) throws Exception {
        throw NotSupportedForKind.operation("Replacing text", name, false);
    }

    @Override
    public String getFilename() {
        return name;
    }

    @Override
    public Reader getText() throws FeedbackException {
        return new PdfPageText(reader(), name);
    }

    @Override
    public Reader getIndex() throws FeedbackException {
        return new IndexReader(getText());
    }

    @Override
    public void close() throws IOException {
        if (reader != null) {
            reader.close();
            reader = null;
        }
        if (stream != null && stream.getStream() != null) {
            stream.getStream().close();
        }
        fields = null;
        content = null;
    }

    @Override
    public String toString() {
        return "PdfModel{" + name + "}";
    }
}
