package com.kivro.plinth.clipboard;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import com.kivro.plinth.gui.FakeWindows;
import java.nio.charset.StandardCharsets;
import java.util.List;
import org.junit.jupiter.api.Test;

/** FileMaker objects on the clipboard: formats, the length prefix and the kind of XML. */
class FileMakerClipboardTest {
    private final FakeWindows natives = new FakeWindows();
    private final FileMakerClipboard clipboard = new FileMakerClipboard(natives, (short) 12);

    private static byte[] bytes(String text) {
        return text.getBytes(StandardCharsets.UTF_8);
    }

    @Test
    void formatMapFollowsTheNativeOrderAndTheVersion() {
        assertEquals("49153", clipboard.getClipboardFormatString(ClipboardType.script));
        assertEquals("49154", clipboard.getClipboardFormatString(ClipboardType.scriptStep));
        assertEquals("49155", clipboard.getClipboardFormatString(ClipboardType.field));
        assertEquals("49156", clipboard.getClipboardFormatString(ClipboardType.table));
        assertEquals("49158", clipboard.getClipboardFormatString(ClipboardType.layout));
        assertEquals("1", clipboard.getClipboardFormatString(ClipboardType.plainText));
        assertEquals(null, clipboard.getClipboardFormatString(ClipboardType.customFunction));
        assertEquals("49157", new FileMakerClipboard(natives, (short) 11).getClipboardFormatString(ClipboardType.layout));
    }

    @Test
    void fileMakerFormatsTravelWithALengthPrefixThatReadingRemoves() {
        String field = "49155";
        clipboard.setClipboardData(field, bytes("<Field/>"), true, true);
        // Written: 4-byte little-endian length, then the XML; and the empty extra entry.
        assertEquals(List.of("set 49155 12 clearing", "set 2 0"), natives.calls);
        assertArrayEquals(new byte[] {8, 0, 0, 0}, java.util.Arrays.copyOf(natives.clipboard.get(49155), 4));
        // The block comes back rounded up to 16 bytes; the prefix cuts the tail off.
        assertArrayEquals(bytes("<Field/>"), clipboard.getClipboardData(field, true));
        assertEquals(List.of("49155", "2"), clipboard.getClipboardFormats());
    }

    @Test
    void prefixRulesForPlainTextShortDataAndTheExtraFormat() {
        natives.clipboard.put(1, bytes("abcdefgh"));
        natives.clipboard.put(49155, new byte[] {1, 2, 3, 4});
        natives.clipboard.put(49156, new byte[] {(byte) 0xff, (byte) 0xff, 0, 0, 'x', 'y', 'z', '!'});
        // Plain text is never prefixed, and 4 bytes or fewer stay as they are.
        assertArrayEquals(bytes("abcdefgh"), clipboard.getClipboardData("1", true));
        assertArrayEquals(new byte[] {1, 2, 3, 4, 0, 0, 0, 0}, clipboard.getClipboardData("49155", false));
        // A prefix longer than the block drops just the 4 bytes.
        assertArrayEquals(bytes("xyz!"), clipboard.getClipboardData("49156", true));

        natives.calls.clear();
        clipboard.setClipboardData("1", bytes("hi"), true, true);
        clipboard.setClipboardData("2", bytes("x"), true, true);
        clipboard.setClipboardData("49155", bytes("<Field/>"), true, false);
        assertEquals(List.of("set 1 2 clearing", "set 2 0", "set 2 5 clearing", "set 49155 12"), natives.calls);
    }

    @Test
    void bestFormatPrefersLayoutsAndFailsWithoutAnyKnownFormat() {
        assertEquals("The clipboard does not contain data in any recognizable format",
                assertThrows(IllegalStateException.class, clipboard::getBestFileMakerClipboardFormat).getMessage());
        natives.clipboard.put(1, bytes("text"));
        natives.clipboard.put(49155, bytes("field"));
        natives.clipboard.put(49158, bytes("layout"));
        assertEquals("49158", clipboard.getBestFileMakerClipboardFormat());
        natives.clipboard.remove(49158);
        assertEquals("49155", clipboard.getBestFileMakerClipboardFormat());
    }

    @Test
    void clipboardTypeIsDecidedByTheFirstKnownElement() throws Exception {
        Object[][] cases = {
            {"<fmxmlsnippet type=\"FMObjectList\"><Step id=\"1\"/><Script/></fmxmlsnippet>", ClipboardType.scriptStep},
            {"<fmxmlsnippet><Layout/></fmxmlsnippet>", ClipboardType.layout},
            {"<fmxmlsnippet><BaseTable name=\"T\"><Field/></BaseTable></fmxmlsnippet>", ClipboardType.table},
            {"<fmxmlsnippet><CustomFunction/></fmxmlsnippet>", ClipboardType.customFunction},
            {"just some words", ClipboardType.plainText},
            {"<unclosed>", ClipboardType.plainText},
            {"", ClipboardType.plainText},
        };
        for (Object[] c : cases) {
            assertEquals(c[1], FileMakerClipboard.getClipboardType((String) c[0]), (String) c[0]);
        }
        InvalidClipboardException e = assertThrows(InvalidClipboardException.class,
                () -> FileMakerClipboard.getClipboardType("<fmxmlsnippet><Other/></fmxmlsnippet>"));
        assertEquals("The provided XML data contains valid XML, but it is not a recognized FileMaker type",
                e.getMessage());
    }

    @Test
    void externalEntitiesAndEntityBombsAreNotExpanded() throws Exception {
        java.io.File secret = java.io.File.createTempFile("clip", ".txt");
        secret.deleteOnExit();
        java.nio.file.Files.writeString(secret.toPath(), "<Layout/>");
        String xml = "<!DOCTYPE x [<!ENTITY e SYSTEM \"" + secret.toURI() + "\">]><x>&e;</x>";
        assertThrows(InvalidClipboardException.class, () -> FileMakerClipboard.getClipboardType(xml));
        // Entities that expand past the parser's limit end the reading: plain text, at once.
        StringBuilder bomb = new StringBuilder("<!DOCTYPE b [<!ENTITY e0 \"ha\">");
        for (int i = 1; i < 12; i++) {
            bomb.append("<!ENTITY e").append(i).append(" \"").append(("&e" + (i - 1) + ";").repeat(10)).append("\">");
        }
        bomb.append("]><b>&e11;</b>");
        assertEquals(ClipboardType.plainText, FileMakerClipboard.getClipboardType(bomb.toString()));
    }
}
