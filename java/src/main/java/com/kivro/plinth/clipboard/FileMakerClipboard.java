package com.kivro.plinth.clipboard;

import com.kivro.plinth.gui.WindowNatives;
import java.io.IOException;
import java.io.StringReader;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.EnumMap;
import java.util.List;
import java.util.Map;
import java.util.logging.Logger;
import javax.xml.XMLConstants;
import javax.xml.parsers.ParserConfigurationException;
import javax.xml.parsers.SAXParser;
import javax.xml.parsers.SAXParserFactory;
import org.xml.sax.Attributes;
import org.xml.sax.InputSource;
import org.xml.sax.SAXException;
import org.xml.sax.helpers.DefaultHandler;

/**
 * FileMaker objects on the clipboard: layouts, scripts, script steps, fields, tables and custom
 * functions travel as XML in FileMaker's private formats, named here by the decimal number of
 * the registered format. FileMaker's formats carry a 4-byte little-endian length in front.
 */
public final class FileMakerClipboard {
    static final String PLAIN_TEXT = "1";
    /** Put with every clearing write, empty, as FileMaker's own writes do. */
    static final String EXTRA_FORMAT = "2";
    private static final Logger log = Logger.getLogger(FileMakerClipboard.class.getName());
    private static final Map<String, ClipboardType> ELEMENT_TYPES = Map.of("Layout", ClipboardType.layout, "Field",
            ClipboardType.field, "Script", ClipboardType.script, "Step", ClipboardType.scriptStep, "BaseTable",
            ClipboardType.table, "CustomFunction", ClipboardType.customFunction);

    private final WindowNatives natives;
    private final short majorVersion;
    private Map<ClipboardType, String> formatMap;

    public FileMakerClipboard(WindowNatives natives, short majorVersion) {
        this.natives = natives;
        this.majorVersion = majorVersion;
    }

    /** Built on first use: the registered numbers of FileMaker's formats, and plain text. */
    synchronized Map<ClipboardType, String> formatMap() {
        if (formatMap == null) {
            int[] formats = natives.allClipboardFormats(majorVersion);
            Map<ClipboardType, String> map = new EnumMap<>(ClipboardType.class);
            ClipboardType[] order = {ClipboardType.script, ClipboardType.scriptStep, ClipboardType.field,
                ClipboardType.table, ClipboardType.layout};
            for (int i = 0; i < order.length && i < formats.length; i++) {
                map.put(order[i], Integer.toString(formats[i]));
            }
            map.put(ClipboardType.plainText, PLAIN_TEXT);
            formatMap = map;
        }
        return formatMap;
    }

    public List<String> getClipboardFormats() {
        List<String> formats = new ArrayList<>();
        for (int format : natives.clipboardFormats()) {
            formats.add(Integer.toString(format));
        }
        return formats;
    }

    public String getBestFileMakerClipboardFormat() {
        List<String> present = getClipboardFormats();
        for (Map.Entry<ClipboardType, String> entry : formatMap().entrySet()) {
            if (present.contains(entry.getValue())) {
                return entry.getValue();
            }
        }
        throw new IllegalStateException("The clipboard does not contain data in any recognizable format");
    }

    public String getClipboardFormatString(ClipboardType type) {
        return formatMap().get(type);
    }

    /**
     * The bytes of one format. FileMaker's formats lose their length prefix; the clipboard's
     * block can be longer than what its writer put in, so a prefix that fits also cuts the
     * block's tail off.
     */
    public byte[] getClipboardData(String format, boolean isFileMaker) {
        byte[] data = natives.clipboardData(Integer.parseInt(format));
        if (data == null) {
            return new byte[0];
        }
        if (!isFileMaker || PLAIN_TEXT.equals(format) || data.length <= 4) {
            return data;
        }
        long length = Integer.toUnsignedLong(ByteBuffer.wrap(data, 0, 4).order(ByteOrder.LITTLE_ENDIAN).getInt());
        int end = length <= data.length - 4 ? (int) length + 4 : data.length;
        return Arrays.copyOfRange(data, 4, end);
    }

    public void setClipboardData(String format, byte[] data, boolean isFileMaker, boolean clearExisting) {
        byte[] bytes = data;
        if (isFileMaker && !PLAIN_TEXT.equals(format)) {
            bytes = ByteBuffer.allocate(data.length + 4).order(ByteOrder.LITTLE_ENDIAN).putInt(data.length).put(data)
                    .array();
        }
        natives.setClipboardData(Integer.parseInt(format), bytes, clearExisting);
        if (clearExisting && !EXTRA_FORMAT.equals(format)) {
            natives.setClipboardData(Integer.parseInt(EXTRA_FORMAT), new byte[0], false);
        }
    }

    /** The kind of FileMaker object the XML holds: its first element of a known name decides. */
    public static ClipboardType getClipboardType(String xml) throws InvalidClipboardException {
        ClipboardType[] found = new ClipboardType[1];
        DefaultHandler handler = new DefaultHandler() {
            @Override
            public void startElement(String uri, String localName, String qName, Attributes attributes)
                    throws SAXException {
                ClipboardType type = ELEMENT_TYPES.get(qName);
                if (type != null) {
                    found[0] = type;
                    throw new SAXException(FOUND);
                }
            }
        };
        try {
            newParser().parse(new InputSource(new StringReader(xml)), handler);
        } catch (SAXException e) {
            if (found[0] != null) {
                return found[0];
            }
            log.warning("The clipboard does not contain valid XML");
            return ClipboardType.plainText;
        } catch (IOException e) {
            throw new IllegalStateException(e);
        }
        throw new InvalidClipboardException(
                "The provided XML data contains valid XML, but it is not a recognized FileMaker type");
    }

    private static final String FOUND = "found";

    /** Never fetches external entities or DTDs; the JDK's expansion limits stay on. */
    private static SAXParser newParser() {
        try {
            SAXParserFactory factory = SAXParserFactory.newInstance();
            factory.setFeature(XMLConstants.FEATURE_SECURE_PROCESSING, true);
            factory.setFeature("http://xml.org/sax/features/external-general-entities", false);
            factory.setFeature("http://xml.org/sax/features/external-parameter-entities", false);
            factory.setFeature("http://apache.org/xml/features/nonvalidating/load-external-dtd", false);
            return factory.newSAXParser();
        } catch (ParserConfigurationException | SAXException e) {
            throw new IllegalStateException("The XML parser cannot be configured safely: " + e.getMessage(), e);
        }
    }
}
