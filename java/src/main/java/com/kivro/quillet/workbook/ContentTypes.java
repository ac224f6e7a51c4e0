package com.kivro.quillet.workbook;

import org.w3c.dom.Document;
import org.w3c.dom.Element;

/** The package's "[Content_Types].xml": the content type of each part. */
final class ContentTypes {
    static final String NS = "http://schemas.openxmlformats.org/package/2006/content-types";

    private final Document doc;

    ContentTypes(Document doc) {
        this.doc = doc;
    }

    /**
     * The entries a package without "[Content_Types].xml" needs: relationship and XML parts by
     * extension, and the workbook part; the part is written with the others on saving.
     */
    static Document minimal(Document types) {
        Element root = types.getDocumentElement();
        String[][] defaults = {{"rels", "application/vnd.openxmlformats-package.relationships+xml"},
            {"xml", "application/xml"}};
        for (String[] d : defaults) {
            Element e = Dom.create(types, "Default");
            e.setAttribute("Extension", d[0]);
            e.setAttribute("ContentType", d[1]);
            root.appendChild(e);
        }
        new ContentTypes(types).addOverride("/xl/workbook.xml",
                "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
        return types;
    }

    Document document() {
        return doc;
    }

    /** Adds an Override entry for the part ("/xl/…") unless it has one. */
    void addOverride(String partName, String contentType) {
        if (override(partName) == null) {
            Element o = Dom.create(doc, "Override");
            o.setAttribute("PartName", partName);
            o.setAttribute("ContentType", contentType);
            doc.getDocumentElement().appendChild(o);
        }
    }

    void removeOverride(String partName) {
        Element o = override(partName);
        if (o != null) {
            o.getParentNode().removeChild(o);
        }
    }

    private Element override(String partName) {
        for (Element o : Dom.children(doc.getDocumentElement(), "Override")) {
            if (o.getAttribute("PartName").equalsIgnoreCase(partName)) {
                return o;
            }
        }
        return null;
    }
}
