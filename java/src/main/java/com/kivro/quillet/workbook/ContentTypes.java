package com.kivro.quillet.workbook;

import org.w3c.dom.Document;
import org.w3c.dom.Element;

/** The package's "[Content_Types].xml": the content type of each part. */
final class ContentTypes {
    private final Document doc;

    ContentTypes(Document doc) {
        this.doc = doc;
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
