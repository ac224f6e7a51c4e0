package com.kivro.quillet.word;

import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.w3c.dom.Element;

/**
 * A control's w:dataBinding: an XPath into one custom XML data item, with the prefix mappings
 * Word writes beside it ("xmlns:ns0='urn:x' xmlns:ns1='urn:y'").
 */
public final class DataBinding {
    private static final Pattern MAPPING = Pattern.compile("xmlns:([^\\s=:]+)\\s*=\\s*(['\"])(.*?)\\2");

    private final String xpath;
    private final String storeItemId;
    private final String prefixMappings;

    public DataBinding(String xpath, String storeItemId, String prefixMappings) {
        this.xpath = xpath == null ? "" : xpath;
        this.storeItemId = storeItemId;
        this.prefixMappings = prefixMappings == null ? "" : prefixMappings;
    }

    static DataBinding of(Element element) {
        return new DataBinding(WordXml.attribute(element, "xpath"), WordXml.attribute(element, "storeItemID"),
                WordXml.attribute(element, "prefixMappings"));
    }

    public String xpath() {
        return xpath;
    }

    public String storeItemId() {
        return storeItemId;
    }

    /** Prefix to namespace, in the order written. */
    public Map<String, String> prefixes() {
        if (prefixMappings.isEmpty()) {
            return Collections.emptyMap();
        }
        Map<String, String> map = new LinkedHashMap<>();
        Matcher m = MAPPING.matcher(prefixMappings);
        while (m.find()) {
            map.put(m.group(1), m.group(3));
        }
        return map;
    }

    @Override
    public String toString() {
        return "dataBinding[xpath=" + xpath + ", storeItemID=" + storeItemId
                + (prefixMappings.isEmpty() ? "" : ", prefixMappings=" + prefixMappings) + "]";
    }
}
