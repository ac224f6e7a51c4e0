package com.kivro.quillet.workbook;

import com.kivro.quillet.extract.StopWords;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Locale;
import java.util.Set;
import org.w3c.dom.Element;

/** The plain text and the keyword list of a workbook, read from its parts as they stand. */
public final class WorkbookText {
    private WorkbookText() {
    }

    /**
     * Every shared-string item in order, then the stored values of the cells that do not point to
     * one, sheet by sheet, row by row; one per line, with no line feed after the last. Serial
     * numbers of dates stay numbers. An inline string counts as the cell's value.
     */
    public static String plainText(WorkbookPackage pkg) {
        List<String> lines = new ArrayList<>();
        for (Element item : pkg.sharedStrings().items()) {
            lines.add(SharedStrings.itemText(item));
        }
        lines.addAll(cellValues(pkg));
        return String.join("\n", lines);
    }

    /**
     * The words of the plain shared-string items (cut at white space, punctuation kept, each
     * accepted once by its lower-case form when the stop-word rule lets it through, output as
     * written), then each cell value of the plain text that has not been seen, whole and as
     * written. One set of seen entries serves both.
     */
    public static String keywords(WorkbookPackage pkg) {
        Set<String> seen = new HashSet<>();
        StringBuilder out = new StringBuilder();
        SharedStrings strings = pkg.sharedStrings();
        for (int i = 0; i < strings.size(); i++) {
            if (!strings.isPlain(i)) {
                continue;
            }
            for (String word : strings.text(i).split("\\s+")) {
                String lower = word.toLowerCase(Locale.ROOT);
                if (StopWords.isValid(lower) && seen.add(lower)) {
                    append(out, word);
                }
            }
        }
        for (String value : cellValues(pkg)) {
            if (seen.add(value)) {
                append(out, value);
            }
        }
        return out.toString();
    }

    private static void append(StringBuilder out, String entry) {
        if (out.length() > 0) {
            out.append('\n');
        }
        out.append(entry);
    }

    private static List<String> cellValues(WorkbookPackage pkg) {
        List<String> values = new ArrayList<>();
        for (WorkbookSheet sheet : pkg.sheets()) {
            for (Element cell : sheet.allCells()) {
                String type = cell.getAttribute("t");
                if (type.equals("s")) {
                    continue;
                }
                String value;
                if (type.equals("inlineStr")) {
                    Element inline = Dom.child(cell, "is");
                    value = inline == null ? null : SharedStrings.itemText(inline);
                } else {
                    Element v = Dom.child(cell, "v");
                    value = v == null ? null : type.equals("str") ? CellText.decode(v.getTextContent())
                            : v.getTextContent();
                }
                if (value != null && !value.isEmpty()) {
                    values.add(value);
                }
            }
        }
        return values;
    }
}
