package com.kivro.quillet.pdf;

import com.lowagie.text.pdf.AcroFields;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.Map;

/**
 * The form's field names in the order a reader meets them: by the page of their first widget,
 * then by its place in that page's annotations. Fields without a widget on a page (some
 * invisible signatures) come last, by name. The library keeps its fields unordered.
 */
public final class PdfFieldOrder {
    private PdfFieldOrder() {
    }

    public static List<String> names(AcroFields fields) {
        @SuppressWarnings("unchecked")
        Map<String, AcroFields.Item> items = fields.getAllFields();
        List<String> names = new ArrayList<>(items.keySet());
        names.sort(Comparator.<String>comparingInt(n -> position(items.get(n), true))
                .thenComparingInt(n -> position(items.get(n), false))
                .thenComparing(Comparator.naturalOrder()));
        return names;
    }

    private static int position(AcroFields.Item item, boolean page) {
        if (item.size() == 0) {
            return Integer.MAX_VALUE;
        }
        Integer place;
        try {
            place = page ? item.getPage(0) : item.getTabOrder(0);
        } catch (IndexOutOfBoundsException noWidget) {
            place = null;
        }
        return place == null || place < 0 ? Integer.MAX_VALUE : place;
    }
}
