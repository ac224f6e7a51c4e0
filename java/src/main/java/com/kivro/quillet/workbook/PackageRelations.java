package com.kivro.quillet.workbook;

import java.util.HashSet;
import java.util.Set;
import org.w3c.dom.Document;
import org.w3c.dom.Element;

/** A part's relationships ("_rels/….rels"): ids, types and targets of the parts it uses. */
final class PackageRelations {
    static final String NS = "http://schemas.openxmlformats.org/package/2006/relationships";

    private final Document doc;

    PackageRelations(Document doc) {
        this.doc = doc;
    }

    Document document() {
        return doc;
    }

    java.util.List<Element> all() {
        return Dom.children(doc.getDocumentElement(), "Relationship");
    }

    /** The relationship with the id, or null. */
    Element byId(String id) {
        for (Element r : Dom.children(doc.getDocumentElement(), "Relationship")) {
            if (r.getAttribute("Id").equals(id)) {
                return r;
            }
        }
        return null;
    }

    /**
     * The first relationship of a kind, matched on the last segment of its type, so the
     * transitional and the strict forms of a type both match.
     */
    Element byKind(String kind) {
        for (Element r : Dom.children(doc.getDocumentElement(), "Relationship")) {
            if (isKind(r, kind)) {
                return r;
            }
        }
        return null;
    }

    static boolean isKind(Element relationship, String kind) {
        return relationship.getAttribute("Type").endsWith("/" + kind)
                && !"External".equals(relationship.getAttribute("TargetMode"));
    }

    /**
     * Adds a relationship and returns its id: "rId" + (number of relationships + 1), or the next
     * free number after it when a workbook already uses that id.
     */
    String add(String type, String target) {
        Element root = doc.getDocumentElement();
        Set<String> ids = new HashSet<>();
        for (Element r : Dom.children(root, "Relationship")) {
            ids.add(r.getAttribute("Id"));
        }
        int n = ids.size() + 1;
        while (ids.contains("rId" + n)) {
            n++;
        }
        Element r = Dom.create(doc, "Relationship");
        r.setAttribute("Id", "rId" + n);
        r.setAttribute("Type", type);
        r.setAttribute("Target", target);
        root.appendChild(r);
        return "rId" + n;
    }

    /** Removes every relationship of the kind; true when there was one. */
    boolean removeKind(String kind) {
        boolean removed = false;
        for (Element r : Dom.children(doc.getDocumentElement(), "Relationship")) {
            if (isKind(r, kind)) {
                r.getParentNode().removeChild(r);
                removed = true;
            }
        }
        return removed;
    }

    /**
     * The package path of a target of a part in the folder (such as "xl"): relative to that folder,
     * or from the package root when it starts with "/". Null for a target that leaves the package.
     */
    static String resolve(String folder, String target) {
        String path = target.startsWith("/") ? target.substring(1) : folder + "/" + target;
        java.util.Deque<String> parts = new java.util.ArrayDeque<>();
        for (String part : path.split("/")) {
            if (part.isEmpty() || part.equals(".")) {
                continue;
            }
            if (part.equals("..")) {
                if (parts.isEmpty()) {
                    return null;
                }
                parts.removeLast();
            } else {
                parts.addLast(part);
            }
        }
        return parts.isEmpty() ? null : String.join("/", parts);
    }
}
