package com.kivro.quillet.pdf;

import com.lowagie.text.Document;
import com.lowagie.text.Image;
import com.lowagie.text.PageSize;
import com.lowagie.text.Paragraph;
import com.lowagie.text.Rectangle;
import com.lowagie.text.pdf.PdfArray;
import com.lowagie.text.pdf.PdfDate;
import com.lowagie.text.pdf.PdfDictionary;
import com.lowagie.text.pdf.PdfFormField;
import com.lowagie.text.pdf.PdfIndirectReference;
import com.lowagie.text.pdf.PdfName;
import com.lowagie.text.pdf.PdfNumber;
import com.lowagie.text.pdf.PdfReader;
import com.lowagie.text.pdf.PdfSignature;
import com.lowagie.text.pdf.PdfSignatureAppearance;
import com.lowagie.text.pdf.PdfStamper;
import com.lowagie.text.pdf.PdfString;
import com.lowagie.text.pdf.PdfWriter;
import com.lowagie.text.pdf.RadioCheckField;
import com.lowagie.text.pdf.TextField;
import java.awt.Color;
import java.awt.image.BufferedImage;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.math.BigInteger;
import java.security.KeyPair;
import java.security.KeyPairGenerator;
import java.security.PrivateKey;
import java.security.Security;
import java.security.cert.Certificate;
import java.security.cert.X509Certificate;
import java.util.Calendar;
import java.util.Date;
import java.util.HashMap;
import java.util.List;
import javax.imageio.ImageIO;
import org.bouncycastle.asn1.x500.X500Name;
import org.bouncycastle.cert.jcajce.JcaCertStore;
import org.bouncycastle.cert.jcajce.JcaX509CertificateConverter;
import org.bouncycastle.cert.jcajce.JcaX509v1CertificateBuilder;
import org.bouncycastle.cert.jcajce.JcaX509v3CertificateBuilder;
import org.bouncycastle.cms.CMSProcessableByteArray;
import org.bouncycastle.cms.CMSSignedDataGenerator;
import org.bouncycastle.cms.jcajce.JcaSignerInfoGeneratorBuilder;
import org.bouncycastle.jce.provider.BouncyCastleProvider;
import org.bouncycastle.operator.ContentSigner;
import org.bouncycastle.operator.jcajce.JcaContentSignerBuilder;
import org.bouncycastle.operator.jcajce.JcaDigestCalculatorProviderBuilder;

/** PDF forms made with the library at test time: every fixture the PDF tests read. */
public final class PdfFixtures {
    public static final String USER_PASSWORD = "üser";
    public static final String OWNER_PASSWORD = "owner-secret";

    private PdfFixtures() {
    }

    /** Which optional parts a form gets. */
    public static final class Form {
        boolean images;
        boolean info = true;
        int encryption = -1;
        int extraTextFields;
        String badTextField;
        boolean faxImage;
        boolean blankPage;
        String creationDate;
        String modDate;
        int maxLength;
        boolean formattedAmount;
        boolean narrowFont;

        public Form images() {
            images = true;
            return this;
        }

        /** Adds a CCITT fax image, an encoding that is no image file. */
        public Form faxImage() {
            faxImage = true;
            return this;
        }

        /** Puts a page without text between the form page and the last page. */
        public Form blankPage() {
            blankPage = true;
            return this;
        }

        public Form noInfo() {
            info = false;
            return this;
        }

        /** PdfWriter.STANDARD_ENCRYPTION_128 or PdfWriter.ENCRYPTION_AES_128. */
        public Form encrypted(int method) {
            encryption = method;
            return this;
        }

        /** Information dates as PDF date texts, such as D:20090314143000Z. */
        public Form dates(String creation, String modification) {
            creationDate = creation;
            modDate = modification;
            return this;
        }

        public Form textFields(int count) {
            extraTextFields = count;
            return this;
        }

        /** A text field whose default appearance the library cannot parse when it fills it. */
        public Form unfillableField(String name) {
            badTextField = name;
            return this;
        }

        /** Adds the text field "code" that holds at most this many characters. */
        public Form maxLength(int characters) {
            maxLength = characters;
            return this;
        }

        /**
         * Adds the text field "amount" whose value is 1123213321 and whose appearance shows it
         * formatted, 1,123,213,321.00, as a viewer's format script leaves it: regenerating that
         * appearance from the value would lose the formatting.
         */
        public Form formattedAmount() {
            formattedAmount = true;
            return this;
        }

        /**
         * Adds the text field "narrow" whose font is Helvetica in WinAnsi with ü (code 252) replaced
         * by a bullet, so the field's own font cannot encode ü.
         */
        public Form narrowFont() {
            narrowFont = true;
            return this;
        }

        public byte[] build() throws Exception {
            return PdfFixtures.build(this);
        }
    }

    public static Form form() {
        return new Form();
    }

    /**
     * Page 1: a heading, the text field "name" ("Hello"), the multi-line "notes", the check box
     * "agree" (on, export Yes), the radio group "colour" (green chosen), the list "fruit"
     * (banana chosen) and the combo "size" (M chosen). Page 2: one line of text.
     */
    private static byte[] build(Form spec) throws Exception {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        Document document = new Document(PageSize.A4);
        PdfWriter writer = PdfWriter.getInstance(document, out);
        if (spec.encryption >= 0) {
            writer.setEncryption(USER_PASSWORD.getBytes("UTF-8"), OWNER_PASSWORD.getBytes("UTF-8"),
                    PdfWriter.ALLOW_PRINTING, spec.encryption);
        }
        if (spec.info) {
            document.addTitle("Membership application");
            document.addAuthor("Kivro Tests");
        }
        document.open();
        if (spec.creationDate != null) {
            writer.getInfo().put(PdfName.CREATIONDATE, new PdfString(spec.creationDate));
            writer.getInfo().put(PdfName.MODDATE, new PdfString(spec.modDate));
        }
        document.add(new Paragraph("Application form"));
        TextField name = new TextField(writer, new Rectangle(50, 700, 300, 720), "name");
        name.setText("Hello");
        writer.addAnnotation(name.getTextField());
        TextField notes = new TextField(writer, new Rectangle(50, 620, 300, 690), "notes");
        notes.setOptions(TextField.MULTILINE);
        notes.setText("line one\nline two");
        writer.addAnnotation(notes.getTextField());
        RadioCheckField agree = new RadioCheckField(writer, new Rectangle(50, 590, 65, 605), "agree", "Yes");
        agree.setCheckType(RadioCheckField.TYPE_CHECK);
        agree.setChecked(true);
        writer.addAnnotation(agree.getFullField());
        RadioCheckField group = new RadioCheckField(writer, null, "colour", "green");
        group.setChecked(true);
        PdfFormField colour = group.getRadioGroup(true, false);
        String[] colours = {"red", "green"};
        for (int i = 0; i < colours.length; i++) {
            RadioCheckField option = new RadioCheckField(writer, new Rectangle(50 + 30 * i, 560, 65 + 30 * i, 575),
                    null, colours[i]);
            option.setChecked(colours[i].equals("green"));
            colour.addKid(option.getKidField());
        }
        writer.addAnnotation(colour);
        TextField fruit = new TextField(writer, new Rectangle(50, 480, 200, 540), "fruit");
        fruit.setChoices(new String[] {"Apple", "Banana"});
        fruit.setChoiceExports(new String[] {"apple", "banana"});
        fruit.setChoiceSelection(1);
        writer.addAnnotation(fruit.getListField());
        TextField size = new TextField(writer, new Rectangle(50, 440, 200, 460), "size");
        size.setChoices(new String[] {"S", "M", "L"});
        size.setChoiceSelection(1);
        writer.addAnnotation(size.getComboField());
        for (int i = 0; i < spec.extraTextFields; i++) {
            float y = 20 + (i % 40) * 10;
            TextField extra = new TextField(writer, new Rectangle(320, y, 560, y + 9), "field" + i);
            writer.addAnnotation(extra.getTextField());
        }
        if (spec.maxLength > 0) {
            TextField code = new TextField(writer, new Rectangle(320, 660, 560, 680), "code");
            code.setMaxCharacterLength(spec.maxLength);
            writer.addAnnotation(code.getTextField());
        }
        if (spec.formattedAmount) {
            TextField amount = new TextField(writer, new Rectangle(320, 620, 560, 640), "amount");
            amount.setText("1,123,213,321.00");
            PdfFormField field = amount.getTextField();
            field.put(PdfName.V, new PdfString("1123213321"));
            writer.addAnnotation(field);
        }
        if (spec.narrowFont) {
            TextField narrow = new TextField(writer, new Rectangle(320, 580, 560, 600), "narrow");
            writer.addAnnotation(narrow.getTextField());
        }
        if (spec.badTextField != null) {
            TextField bad = new TextField(writer, new Rectangle(320, 700, 560, 720), spec.badTextField);
            writer.addAnnotation(bad.getTextField());
        }
        if (spec.images) {
            document.add(Image.getInstance(jpeg()));
            document.add(Image.getInstance(pngWithAlpha()));
        }
        if (spec.faxImage) {
            byte[] white = new byte[8 * 8 / 8];
            document.add(Image.getInstance(8, 8, false, Image.CCITTG3_1D, 0, white));
        }
        document.newPage();
        if (spec.blankPage) {
            writer.setPageEmpty(false);
            document.newPage();
        }
        document.add(new Paragraph("Second page"));
        document.close();
        byte[] pdf = spec.narrowFont ? narrowEncoding(out.toByteArray()) : out.toByteArray();
        return spec.badTextField == null ? pdf : breakRectangle(pdf, spec.badTextField);
    }

    /** The field "narrow" gets a font of its own in the form's resources, Helvetica without ü. */
    private static byte[] narrowEncoding(byte[] pdf) throws Exception {
        PdfReader reader = new PdfReader(pdf);
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        PdfStamper stamper = new PdfStamper(reader, out);
        PdfDictionary encoding = new PdfDictionary(PdfName.ENCODING);
        encoding.put(PdfName.BASEENCODING, PdfName.WIN_ANSI_ENCODING);
        PdfArray differences = new PdfArray();
        differences.add(new PdfNumber(252));
        differences.add(new PdfName("bullet"));
        encoding.put(PdfName.DIFFERENCES, differences);
        PdfDictionary font = new PdfDictionary(PdfName.FONT);
        font.put(PdfName.SUBTYPE, PdfName.TYPE1);
        font.put(PdfName.BASEFONT, PdfName.HELVETICA);
        font.put(PdfName.ENCODING, encoding);
        PdfIndirectReference reference = stamper.getWriter().addToBody(font).getIndirectReference();
        PdfDictionary form = reader.getCatalog().getAsDict(PdfName.ACROFORM);
        PdfDictionary resources = form.getAsDict(PdfName.DR);
        if (resources == null) {
            resources = new PdfDictionary();
            form.put(PdfName.DR, resources);
        }
        PdfDictionary fonts = resources.getAsDict(PdfName.FONT);
        if (fonts == null) {
            fonts = new PdfDictionary();
            resources.put(PdfName.FONT, fonts);
        }
        fonts.put(new PdfName("Narrow"), reference);
        reader.getAcroFields().getFieldItem("narrow").getWidget(0).put(PdfName.DA, new PdfString("/Narrow 0 Tf 0 g"));
        stamper.close();
        return out.toByteArray();
    }

    /** The field's widget gets a name where its rectangle belongs, which filling cannot place. */
    private static byte[] breakRectangle(byte[] pdf, String field) throws Exception {
        PdfReader reader = new PdfReader(pdf);
        reader.getAcroFields().getFieldItem(field).getWidget(0).put(PdfName.RECT, new PdfName("Broken"));
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        new PdfStamper(reader, out).close();
        return out.toByteArray();
    }

    /** A 16×8 opaque picture, red left and blue right, as a JPEG file. */
    public static byte[] jpeg() throws IOException {
        BufferedImage image = new BufferedImage(16, 8, BufferedImage.TYPE_INT_RGB);
        for (int x = 0; x < 16; x++) {
            for (int y = 0; y < 8; y++) {
                image.setRGB(x, y, x < 8 ? Color.RED.getRGB() : Color.BLUE.getRGB());
            }
        }
        return encode(image, "jpg");
    }

    /** A 10×10 green picture whose left half is fully transparent, as a PNG file. */
    public static byte[] pngWithAlpha() throws IOException {
        BufferedImage image = new BufferedImage(10, 10, BufferedImage.TYPE_INT_ARGB);
        for (int x = 0; x < 10; x++) {
            for (int y = 0; y < 10; y++) {
                image.setRGB(x, y, x < 5 ? 0x0000FF00 : 0xFF00FF00);
            }
        }
        return encode(image, "png");
    }

    private static byte[] encode(BufferedImage image, String format) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ImageIO.write(image, format, out);
        return out.toByteArray();
    }

    // ---- Signatures ---------------------------------------------------------------------------

    /** A self-signed key and certificate, version 1 or 3, made now. */
    public static final class Signer {
        public final PrivateKey key;
        public final X509Certificate certificate;

        Signer(PrivateKey key, X509Certificate certificate) {
            this.key = key;
            this.certificate = certificate;
        }
    }

    public static Signer signer(int version) throws Exception {
        if (Security.getProvider("BC") == null) {
            Security.addProvider(new BouncyCastleProvider());
        }
        KeyPairGenerator generator = KeyPairGenerator.getInstance("RSA");
        generator.initialize(2048);
        KeyPair pair = generator.generateKeyPair();
        X500Name subject = new X500Name("CN=Quillet Test Signer, O=Kivro");
        Date from = new Date(System.currentTimeMillis() - 86_400_000L);
        Date to = new Date(System.currentTimeMillis() + 86_400_000L * 365);
        ContentSigner contentSigner = new JcaContentSignerBuilder("SHA256withRSA").build(pair.getPrivate());
        BigInteger serial = BigInteger.valueOf(System.nanoTime());
        X509Certificate certificate = new JcaX509CertificateConverter().getCertificate(version == 1
                ? new JcaX509v1CertificateBuilder(subject, serial, from, to, subject, pair.getPublic())
                        .build(contentSigner)
                : new JcaX509v3CertificateBuilder(subject, serial, from, to, subject, pair.getPublic())
                        .build(contentSigner));
        return new Signer(pair.getPrivate(), certificate);
    }

    /** Signs with the library's own signing (works with a version 1 certificate). */
    public static byte[] signWithLibrary(byte[] pdf, Signer signer) throws Exception {
        PdfReader reader = new PdfReader(pdf);
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        PdfStamper stamper = PdfStamper.createSignature(reader, out, '\0');
        PdfSignatureAppearance appearance = stamper.getSignatureAppearance();
        appearance.setCrypto(signer.key, new Certificate[] {signer.certificate}, null,
                PdfSignatureAppearance.SELF_SIGNED);
        appearance.setReason("test");
        appearance.setLayer2Text("Signed for a test");
        appearance.setVisibleSignature(new Rectangle(350, 750, 550, 800), 1, "approval");
        stamper.close();
        return out.toByteArray();
    }

    /**
     * Signs with a detached CMS signature made by BouncyCastle, which any certificate version
     * allows; the library only reserves the space and writes the signature dictionary.
     */
    public static byte[] signWithCms(byte[] pdf, Signer signer) throws Exception {
        PdfReader reader = new PdfReader(pdf);
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        PdfStamper stamper = PdfStamper.createSignature(reader, out, '\0');
        PdfSignatureAppearance appearance = stamper.getSignatureAppearance();
        appearance.setLayer2Text("Signed for a test");
        appearance.setVisibleSignature(new Rectangle(350, 750, 550, 800), 1, "approval");
        PdfSignature dictionary = new PdfSignature(PdfName.ADOBE_PPKLITE, PdfName.ADBE_PKCS7_DETACHED);
        dictionary.setDate(new PdfDate(Calendar.getInstance()));
        dictionary.setName("Quillet Test Signer");
        appearance.setCryptoDictionary(dictionary);
        int reserved = 8192;
        HashMap<PdfName, Integer> exclusion = new HashMap<>();
        exclusion.put(PdfName.CONTENTS, reserved * 2 + 2);
        appearance.preClose(exclusion);
        byte[] signedBytes;
        try (InputStream range = appearance.getRangeStream()) {
            signedBytes = range.readAllBytes();
        }
        CMSSignedDataGenerator generator = new CMSSignedDataGenerator();
        generator.addSignerInfoGenerator(new JcaSignerInfoGeneratorBuilder(
                new JcaDigestCalculatorProviderBuilder().build())
                .build(new JcaContentSignerBuilder("SHA256withRSA").build(signer.key), signer.certificate));
        generator.addCertificates(new JcaCertStore(List.of(signer.certificate)));
        byte[] cms = generator.generate(new CMSProcessableByteArray(signedBytes), false).getEncoded();
        byte[] contents = new byte[reserved];
        System.arraycopy(cms, 0, contents, 0, cms.length);
        PdfDictionary update = new PdfDictionary();
        update.put(PdfName.CONTENTS, new PdfString(contents).setHexWriting(true));
        appearance.close(update);
        return out.toByteArray();
    }

    /** A signed form with one more revision appended that changes the field "name". */
    /** The signed form with its last cross-reference offset pointing a few bytes off, which the parser repairs. */
    public static byte[] misplacedCrossReference(byte[] pdf) {
        String text = new String(pdf, java.nio.charset.StandardCharsets.ISO_8859_1);
        int at = text.lastIndexOf("startxref");
        java.util.regex.Matcher offset = java.util.regex.Pattern.compile("startxref\\s+(\\d+)").matcher(text);
        offset.find(at);
        String moved = text.substring(0, at) + "startxref\n" + (Long.parseLong(offset.group(1)) + 7) + "\n%%EOF\n";
        return moved.getBytes(java.nio.charset.StandardCharsets.ISO_8859_1);
    }

    public static byte[] modifiedAfterSigning(byte[] signed) throws Exception {
        PdfReader reader = new PdfReader(signed);
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        PdfStamper stamper = new PdfStamper(reader, out, '\0', true);
        stamper.getAcroFields().setField("name", "changed later");
        stamper.close();
        return out.toByteArray();
    }
}
