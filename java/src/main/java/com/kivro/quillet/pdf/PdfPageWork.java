package com.kivro.quillet.pdf;

import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.errors.FailureText;
import com.lowagie.text.pdf.CMapAwareDocumentFont;
import com.lowagie.text.pdf.PRIndirectReference;
import com.lowagie.text.pdf.PRStream;
import com.lowagie.text.pdf.PRTokeniser;
import com.lowagie.text.pdf.PdfArray;
import com.lowagie.text.pdf.PdfContentParser;
import com.lowagie.text.pdf.PdfDictionary;
import com.lowagie.text.pdf.PdfName;
import com.lowagie.text.pdf.PdfNumber;
import com.lowagie.text.pdf.PdfObject;
import com.lowagie.text.pdf.PdfReader;
import com.lowagie.text.pdf.PdfString;
import java.io.IOException;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Deque;
import java.util.HashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;

/**
 * Walks a page's content, and every form it draws, before the library extracts its text, and
 * refuses the page when that extraction would run away. The library decodes each content stream
 * whole, decodes and runs a form again each time it is drawn, reads a font afresh at each change
 * of font, keeps an object for every piece of text shown on the page until the page ends, and
 * builds a word by copying it afresh for each glyph added, so one small page can ask for
 * gigabytes or hours. The bounds are per page, where the library cannot be stopped; no real page
 * comes near them. A document of many pages is bounded by its reader's deadline.
 */
final class PdfPageWork {
    /** Operators read, forms included each time they are drawn. */
    static final int MAX_OPERATIONS = 2_000_000;
    /** Forms drawn, counting each time. */
    static final int MAX_FORMS_DRAWN = 20_000;
    /** Changes of font: the library reads the font's tables at each one. */
    static final int MAX_FONT_CHANGES = 10_000;
    /** Pieces of text shown: the library keeps an object for each until the page ends. */
    static final int MAX_SHOWS = 300_000;
    /** The sum of squared lengths of the glyph runs the library joins into words, a copy per glyph. */
    static final long MAX_JOINING_WORK = 1_000_000_000L;
    /** Decoded content, forms included each time they are drawn, whatever the memory. */
    static final long MAX_PAGE_CONTENT = 64L << 20;
    static final int MAX_FORM_DEPTH = 32;

    private final String name;
    private final long memory;
    private final long pageContentLimit;
    private final boolean memoryBinds;
    private final Map<Integer, CMapAwareDocumentFont> fonts = new HashMap<>();

    // The page being walked.
    private int page;
    private long pageContent;
    private int operations;
    private int formsDrawn;
    private int fontChanges;
    private int shows;
    private long joiningWork;
    private final Deque<Integer> formsOpen = new ArrayDeque<>();
    private final Map<Integer, byte[]> formContent = new HashMap<>();
    private CMapAwareDocumentFont font;
    private float fontSize;
    private float leading;
    private float lineY;
    private long run;

    PdfPageWork(String name) {
        this(name, Runtime.getRuntime().maxMemory());
    }

    /**
     * @param memory the memory Java has; a page may expand to an eighth of it, as the library
     *     keeps several copies of a page's content and an object for each piece of its text
     */
    PdfPageWork(String name, long memory) {
        this.name = name;
        this.memory = memory;
        this.memoryBinds = memory / 8 < MAX_PAGE_CONTENT;
        this.pageContentLimit = Math.min(MAX_PAGE_CONTENT, memory / 8);
    }

    /** Walks one page; fails naming the page and the bound it passes. */
    void check(PdfReader reader, int pageNumber) throws FeedbackException {
        page = pageNumber;
        pageContent = 0;
        operations = 0;
        formsDrawn = 0;
        fontChanges = 0;
        shows = 0;
        joiningWork = 0;
        run = 0;
        font = null;
        formsOpen.clear();
        formContent.clear();
        PdfDictionary dictionary = reader.getPageN(pageNumber);
        if (dictionary == null) {
            return;
        }
        try {
            walk(pageContent(dictionary.get(PdfName.CONTENTS)), dictionary.getAsDict(PdfName.RESOURCES));
        } catch (IOException | RuntimeException unreadable) {
            // The library meets the same damage when it extracts the page, and reports it there.
        } finally {
            formContent.clear();
        }
    }

    private byte[] pageContent(PdfObject contents) throws IOException, FeedbackException {
        PdfObject object = PdfReader.getPdfObject(contents);
        if (object instanceof PRStream) {
            return decoded((PRStream) object);
        }
        if (!(object instanceof PdfArray)) {
            return new byte[0];
        }
        List<byte[]> parts = new ArrayList<>();
        int length = 0;
        for (PdfObject part : ((PdfArray) object).getElements()) {
            PdfObject stream = PdfReader.getPdfObject(part);
            if (stream instanceof PRStream) {
                byte[] bytes = decoded((PRStream) stream);
                parts.add(bytes);
                length += bytes.length;
            }
        }
        byte[] all = new byte[length];
        int at = 0;
        for (byte[] part : parts) {
            System.arraycopy(part, 0, all, at, part.length);
            at += part.length;
        }
        return all;
    }

    /** A stream's decoded bytes, its expanded size checked before the library expands it. */
    private byte[] decoded(PRStream stream) throws IOException, FeedbackException {
        long room = pageContentLimit - pageContent;
        long size = ExpandedSize.ofStream(stream, room);
        if (size > room) {
            throw tooMuchContent();
        }
        byte[] bytes = PdfReader.getStreamBytes(stream);
        pageContent += bytes.length;
        if (pageContent > pageContentLimit) {
            throw tooMuchContent();
        }
        return bytes;
    }

    private void walk(byte[] content, PdfDictionary resources) throws IOException, FeedbackException {
        PdfContentParser parser = new PdfContentParser(new PRTokeniser(content));
        List<PdfObject> operands = new ArrayList<>();
        while (!parser.parse(operands).isEmpty()) {
            if (++operations > MAX_OPERATIONS) {
                throw tooMuchWork("more than " + grouped(MAX_OPERATIONS) + " drawing operations");
            }
            String operator = operands.get(operands.size() - 1).toString();
            operate(operator, operands, resources);
        }
    }

    private void operate(String operator, List<PdfObject> operands, PdfDictionary resources)
            throws IOException, FeedbackException {
        switch (operator) {
            case "Tf" -> chooseFont(operands, resources);
            case "TL" -> leading = number(operands, 0);
            case "Td", "TD" -> {
                if (Math.abs(number(operands, 1)) >= fontSize) {
                    run = 0;
                }
            }
            case "Tm" -> moveTo(number(operands, 5));
            case "T*" -> newLine();
            case "Tj" -> show(operands.get(0));
            case "'" -> {
                newLine();
                show(operands.get(0));
            }
            case "\"" -> {
                newLine();
                show(operands.get(2));
            }
            case "TJ" -> showArray(operands.get(0));
            case "Do" -> draw(operands.get(0), resources);
            default -> {
            }
        }
    }

    private void chooseFont(List<PdfObject> operands, PdfDictionary resources) throws FeedbackException {
        if (++fontChanges > MAX_FONT_CHANGES) {
            throw tooMuchWork("more than " + grouped(MAX_FONT_CHANGES) + " changes of font");
        }
        fontSize = Math.abs(number(operands, 1));
        PdfDictionary fontResources = resources == null ? null : resources.getAsDict(PdfName.FONT);
        PdfObject reference = fontResources == null || !(operands.get(0) instanceof PdfName) ? null
                : fontResources.get((PdfName) operands.get(0));
        if (!(reference instanceof PRIndirectReference)) {
            font = null;
            return;
        }
        PRIndirectReference indirect = (PRIndirectReference) reference;
        font = fonts.computeIfAbsent(indirect.getNumber(), n -> new CMapAwareDocumentFont(indirect));
    }

    /** A text line moved by a font size or more starts a new word in the library's reading. */
    private void moveTo(float y) {
        if (Math.abs(y - lineY) >= fontSize) {
            run = 0;
        }
        lineY = y;
    }

    private void newLine() {
        if (Math.abs(leading) >= fontSize) {
            run = 0;
        }
    }

    private void showArray(PdfObject array) throws FeedbackException {
        if (!(array instanceof PdfArray)) {
            return;
        }
        float gap = spaceWidth() / 2;
        for (PdfObject item : ((PdfArray) array).getElements()) {
            if (item instanceof PdfString) {
                show(item);
            } else if (item instanceof PdfNumber && gap > 0 && -((PdfNumber) item).floatValue() >= gap) {
                run = 0;
            }
        }
    }

    /** Counts the glyphs a piece of text adds to the word being joined; a space ends the word. */
    private void show(PdfObject text) throws FeedbackException {
        if (!(text instanceof PdfString)) {
            return;
        }
        if (++shows > MAX_SHOWS) {
            throw tooMuchWork("more than " + grouped(MAX_SHOWS) + " pieces of text");
        }
        byte[] codes = ((PdfString) text).getOriginalBytes();
        String glyphs = font == null ? new String(codes, java.nio.charset.StandardCharsets.ISO_8859_1)
                : font.decode(codes, 0, codes.length);
        for (int i = 0; i < glyphs.length(); i++) {
            if (Character.isSpaceChar(glyphs.charAt(i))) {
                run = 0;
            } else {
                joiningWork += 2 * run + 1;
                run++;
            }
        }
        if (joiningWork > MAX_JOINING_WORK) {
            throw tooMuchWork("runs of text so long that joining them into words would take too long");
        }
    }

    private float spaceWidth() {
        if (font == null) {
            return 0;
        }
        int width = font.getWidth(' ');
        return width != 0 ? width : font.getWidth('\u00A0');
    }

    private void draw(PdfObject nameOperand, PdfDictionary resources) throws IOException, FeedbackException {
        PdfDictionary xObjects = resources == null ? null : resources.getAsDict(PdfName.XOBJECT);
        PdfObject reference = xObjects == null || !(nameOperand instanceof PdfName) ? null
                : xObjects.get((PdfName) nameOperand);
        PdfObject object = PdfReader.getPdfObject(reference);
        if (!(object instanceof PRStream) || !PdfName.FORM.equals(((PRStream) object).getAsName(PdfName.SUBTYPE))) {
            return;
        }
        PRStream form = (PRStream) object;
        int number = reference instanceof PRIndirectReference ? ((PRIndirectReference) reference).getNumber() : -1;
        if (formsOpen.contains(number) && number >= 0 || formsOpen.size() >= MAX_FORM_DEPTH) {
            throw new FeedbackException("The PDF " + name + " is damaged: a drawing on page " + page
                    + " refers back to itself" + (number >= 0 ? "" : " or is nested too deeply")
                    + ". Open it in its application and save it again.");
        }
        if (++formsDrawn > MAX_FORMS_DRAWN) {
            throw tooMuchWork("more than " + grouped(MAX_FORMS_DRAWN) + " drawings of forms");
        }
        byte[] content = number >= 0 ? formContent.get(number) : null;
        if (content == null) {
            content = decoded(form);
            if (number >= 0) {
                formContent.put(number, content);
            }
        } else {
            // The library decodes a form again each time it is drawn.
            pageContent += content.length;
            if (pageContent > pageContentLimit) {
                throw tooMuchContent();
            }
        }
        PdfDictionary formResources = form.getAsDict(PdfName.RESOURCES);
        formsOpen.push(number);
        try {
            walk(content, formResources);
        } finally {
            formsOpen.pop();
        }
    }

    private static float number(List<PdfObject> operands, int index) {
        PdfObject operand = operands.size() > index + 1 ? operands.get(index) : null;
        return operand instanceof PdfNumber ? ((PdfNumber) operand).floatValue() : 0f;
    }

    private FeedbackException tooMuchContent() {
        if (memoryBinds) {
            return new FeedbackException("Page " + page + " of the PDF " + name + " expands to more than "
                    + (pageContentLimit >> 20) + " MB of drawing instructions. "
                    + FailureText.tooLargeForMemory(memory));
        }
        return tooMuchWork("more than " + (MAX_PAGE_CONTENT >> 20) + " MB of drawing instructions");
    }

    private FeedbackException tooMuchWork(String what) {
        return new FeedbackException("The text of the PDF " + name + " cannot be extracted: page " + page
                + " asks for " + what + ", far beyond any real page. The file is damaged or made to exhaust the"
                + " reader.");
    }

    private static String grouped(long number) {
        return String.format(Locale.ROOT, "%,d", number);
    }
}
