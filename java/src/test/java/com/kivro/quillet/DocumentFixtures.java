package com.kivro.quillet;

import com.kivro.plinth.inputs.InputStreamInfo;
import java.awt.image.BufferedImage;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.util.Map;
import java.util.zip.GZIPOutputStream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;
import javax.imageio.ImageIO;
import org.apache.poi.hslf.usermodel.HSLFSlide;
import org.apache.poi.hslf.usermodel.HSLFSlideShow;
import org.apache.poi.hslf.usermodel.HSLFTextBox;
import org.apache.poi.hssf.usermodel.HSSFRow;
import org.apache.poi.hssf.usermodel.HSSFSheet;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.poifs.filesystem.DirectoryEntry;
import org.apache.poi.poifs.filesystem.POIFSFileSystem;

/** Small documents of every format, written by our own code at test time. */
public final class DocumentFixtures {
    /** The bytes as a named input with an optional content type. */
    public static InputStreamInfo input(String name, byte[] bytes, String type) {
        return new InputStreamInfo(new ByteArrayInputStream(bytes), name, bytes.length, type);
    }

    private DocumentFixtures() {
    }

    /** Two sheets; numbers and booleans give no text, an empty text cell only its tab. */
    public static byte[] xls() throws IOException {
        try (HSSFWorkbook workbook = new HSSFWorkbook(); ByteArrayOutputStream out = new ByteArrayOutputStream()) {
            HSSFSheet first = workbook.createSheet("Prices");
            HSSFRow empty = first.createRow(0);
            empty.createCell(0).setCellValue(12.5);
            HSSFRow header = first.createRow(1);
            header.createCell(0).setCellValue("Item");
            header.createCell(1).setCellValue(3);
            header.createCell(2).setCellValue("Price");
            HSSFRow row = first.createRow(2);
            row.createCell(0).setCellValue("");
            row.createCell(1).setCellValue("Tea");
            row.createCell(2).setCellValue(true);
            HSSFSheet second = workbook.createSheet("Notes");
            second.createRow(4).createCell(3).setCellValue("Closed Sundays");
            workbook.write(out);
            return out.toByteArray();
        }
    }

    public static byte[] ppt(String... slideTexts) throws IOException {
        try (HSLFSlideShow show = new HSLFSlideShow(); ByteArrayOutputStream out = new ByteArrayOutputStream()) {
            for (String text : slideTexts) {
                HSLFSlide slide = show.createSlide();
                HSLFTextBox box = slide.createTextBox();
                box.setText(text);
                box.setAnchor(new java.awt.Rectangle(50, 50, 400, 100));
            }
            show.write(out);
            return out.toByteArray();
        }
    }

    /** A presentation package with two slides named out of number order, and a hidden file. */
    public static byte[] pptx() throws IOException {
        return zip(Map.of(
                "[Content_Types].xml", "<Types/>",
                "ppt/slides/slide10.xml", slide("Tenth", "slide"),
                "ppt/slides/slide2.xml", slide("Second", "slide"),
                "ppt/slides/.hidden.xml", slide("Hidden", "x"),
                "ppt/slides/_rels/slide2.xml.rels", "<Relationships/>"));
    }

    private static String slide(String title, String body) {
        return "<?xml version=\"1.0\"?><p:sld xmlns:p=\"urn:p\" xmlns:a=\"urn:a\"><p:cSld><a:t>" + title
                + "</a:t><a:t>" + body + "</a:t></p:cSld></p:sld>";
    }

    /**
     * An Outlook message as POI's reader reads it: property streams in one compound file, with
     * transport headers or without, with attachments or without.
     */
    public static byte[] msg(boolean headers, String... attachmentNames) throws IOException {
        try (POIFSFileSystem fs = new POIFSFileSystem(); ByteArrayOutputStream out = new ByteArrayOutputStream()) {
            DirectoryEntry root = fs.getRoot();
            unicode(root, "0037", "Harbour schedule");
            unicode(root, "1000", "The ferry leaves at nine.");
            unicode(root, "0C1A", "Ann Quay");
            unicode(root, "0E04", "Bob Pier");
            unicode(root, "0E03", "Cy Dock");
            unicode(root, "0E02", "");
            if (headers) {
                unicode(root, "007D", "Received: by harbour\r\nSubject: Harbour schedule\r\n");
            }
            for (int i = 0; i < attachmentNames.length; i++) {
                DirectoryEntry attachment = root.createDirectory(String.format("__attach_version1.0_#%08X", i));
                unicode(attachment, "3707", attachmentNames[i]);
                attachment.createDocument("__substg1.0_37010102", new ByteArrayInputStream(new byte[] {1, 2, 3}));
            }
            fs.writeFilesystem(out);
            return out.toByteArray();
        }
    }

    private static void unicode(DirectoryEntry directory, String property, String value) throws IOException {
        directory.createDocument("__substg1.0_" + property + "001F",
                new ByteArrayInputStream(value.getBytes(StandardCharsets.UTF_16LE)));
    }

    /** A small JPEG with an EXIF segment naming the camera make "Quillet Cam". */
    public static byte[] jpegWithExif() throws IOException {
        BufferedImage image = new BufferedImage(4, 4, BufferedImage.TYPE_INT_RGB);
        ByteArrayOutputStream plain = new ByteArrayOutputStream();
        ImageIO.write(image, "jpg", plain);
        byte[] jpeg = plain.toByteArray();
        byte[] make = "Quillet Cam\0".getBytes(StandardCharsets.US_ASCII);
        ByteBuffer tiff = ByteBuffer.allocate(8 + 2 + 12 + 4 + make.length).order(ByteOrder.LITTLE_ENDIAN);
        tiff.put((byte) 'I').put((byte) 'I').putShort((short) 42).putInt(8);
        tiff.putShort((short) 1);
        tiff.putShort((short) 0x010F).putShort((short) 2).putInt(make.length).putInt(8 + 2 + 12 + 4);
        tiff.putInt(0);
        tiff.put(make);
        byte[] exif = ByteBuffer.allocate(6 + tiff.capacity()).put("Exif\0\0".getBytes(StandardCharsets.US_ASCII))
                .put(tiff.array()).array();
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        out.write(jpeg, 0, 2);
        out.write(0xFF);
        out.write(0xE1);
        int length = exif.length + 2;
        out.write(length >> 8);
        out.write(length & 0xFF);
        out.write(exif);
        out.write(jpeg, 2, jpeg.length - 2);
        return out.toByteArray();
    }

    public static final String PAGES_INDEX = "<?xml version=\"1.0\"?><sl:document xmlns:sl=\"urn:sl\" xmlns:sf=\"urn:sf\">"
            + "<sf:p>First<sf:lnbr/>line</sf:p><sf:p>Second<sf:ghost-text>Type here</sf:ghost-text></sf:p>"
            + "</sl:document>";
    public static final String KEYNOTE_INDEX = "<?xml version=\"1.0\"?><key:presentation xmlns:key=\"urn:k\""
            + " xmlns:sf=\"urn:sf\">\n  <sf:p>Title<sf:lnbr/></sf:p>\n  <sf:p>Body</sf:p>\n</key:presentation>";
    public static final String NUMBERS_INDEX = "<?xml version=\"1.0\"?><ls:document xmlns:ls=\"urn:ls\" xmlns:sf=\"urn:sf\""
            + " xmlns:sfa=\"urn:sfa\"><sf:n sf:value=\"42\"/><sf:cell-text sfa:string=\"Rent\"/>"
            + "<sf:n sf:value=\"42\"/><sf:p>Budget</sf:p></ls:document>";

    public static byte[] iworkZip(String entry, String index, boolean gzip) throws IOException {
        return zip(Map.of(entry, gzip ? gzip(index) : index.getBytes(StandardCharsets.UTF_8)));
    }

    public static byte[] gzip(String text) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        try (GZIPOutputStream gz = new GZIPOutputStream(out)) {
            gz.write(text.getBytes(StandardCharsets.UTF_8));
        }
        return out.toByteArray();
    }

    public static byte[] zip(Map<String, ?> entries) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        try (ZipOutputStream zip = new ZipOutputStream(out)) {
            for (Map.Entry<String, ?> entry : new java.util.TreeMap<>(entries).entrySet()) {
                zip.putNextEntry(new ZipEntry(entry.getKey()));
                Object value = entry.getValue();
                zip.write(value instanceof byte[] ? (byte[]) value : value.toString().getBytes(StandardCharsets.UTF_8));
                zip.closeEntry();
            }
        }
        return out.toByteArray();
    }
}
