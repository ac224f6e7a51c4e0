package com.kivro.quillet.textonly;

import com.kivro.quillet.extract.ReadOnlyText;
import java.io.Reader;
import java.util.Locale;
import java.util.Properties;

/** Any file no other kind reads: it gives its text (chosen by name and content) and nothing else. */
public class ReadOnlyModel extends TextOnlyModel {
    private final Properties properties;
    private final boolean readUnknownAsText;

    public ReadOnlyModel(Properties properties, boolean readUnknownAsText) {
        this.properties = properties;
        this.readUnknownAsText = readUnknownAsText;
    }

    public ReadOnlyModel(boolean readUnknownAsText) {
        this(new Properties(), readUnknownAsText);
    }

    /** Old-format Office files get the note that fields need the newer XML formats. */
    @Override
    boolean officeNote() {
        String name = getFilename();
        if (name == null) {
            return false;
        }
        String lower = name.toLowerCase(Locale.ROOT);
        return lower.endsWith(".xls") || lower.endsWith(".doc");
    }

    @Override
    public Reader getText() throws Exception {
        return ReadOnlyText.extract(source(), properties, readUnknownAsText);
    }
}
