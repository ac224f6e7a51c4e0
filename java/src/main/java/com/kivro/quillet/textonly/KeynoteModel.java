package com.kivro.quillet.textonly;

import com.kivro.quillet.extract.IWorkText;
import java.io.Reader;
import java.io.StringReader;

/** A Keynote presentation (a bundle folder or its ZIP form): text only. */
public class KeynoteModel extends TextOnlyModel {
    @Override
    public Reader getText() throws Exception {
        return new StringReader(IWorkText.keynote(source()));
    }
}
