package com.kivro.quillet.word;

import org.w3c.dom.Element;

/** One content control (w:sdt) met in a walk: its form, properties and content. */
public final class ContentControl {
    private final Element sdt;
    private final ControlForm form;
    private final Element properties;
    private final Element content;

    ContentControl(Element sdt, ControlForm form) {
        this.sdt = sdt;
        this.form = form;
        this.properties = WordXml.child(sdt, "sdtPr");
        this.content = WordXml.child(sdt, "sdtContent");
    }

    public Element element() {
        return sdt;
    }

    public ControlForm form() {
        return form;
    }

    /** The w:sdtPr element, or null. */
    public Element properties() {
        return properties;
    }

    /** The w:sdtContent element, or null. */
    public Element content() {
        return content;
    }

    /** The value of the first w:tag, or null. */
    public String tag() {
        return WordXml.childValue(properties, "tag");
    }

    public String alias() {
        return WordXml.childValue(properties, "alias");
    }

    /** The control's data binding, or null when it has none. */
    public DataBinding binding() {
        Element element = properties == null ? null : WordXml.child(properties, "dataBinding");
        return element == null ? null : DataBinding.of(element);
    }

    /**
     * Whether the control only groups other controls: Word's group control, or one whose content
     * holds inner controls and no run of its own. It is no field: its inner controls are.
     */
    public boolean isGroup() {
        if (properties != null && WordXml.child(properties, "group") != null) {
            return true;
        }
        if (binding() != null || content == null) {
            return false;
        }
        int[] found = new int[2]; // inner controls, own runs
        scan(content, found);
        return found[0] > 0 && found[1] == 0;
    }

    private static void scan(Element parent, int[] found) {
        for (org.w3c.dom.Node n = parent.getFirstChild(); n != null; n = n.getNextSibling()) {
            if (WordXml.isWord(n, "sdt")) {
                found[0]++;
            } else if (WordXml.isWord(n, "r")) {
                found[1]++;
            } else if (n instanceof Element) {
                scan((Element) n, found);
            }
        }
    }

    /** The properties a user recognises the control by, for messages. */
    public String describe() {
        StringBuilder text = new StringBuilder("content control [");
        text.append("tag=").append(tag()).append(", alias=").append(alias());
        String id = WordXml.childValue(properties, "id");
        if (id != null) {
            text.append(", id=").append(id);
        }
        DataBinding binding = binding();
        if (binding != null) {
            text.append(", ").append(binding);
        }
        return text.append(", form=").append(form.name().toLowerCase(java.util.Locale.ROOT)).append(']').toString();
    }

    @Override
    public String toString() {
        return describe();
    }
}
