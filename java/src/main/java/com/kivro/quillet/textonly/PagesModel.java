package com.kivro.quillet.textonly;

import com.kivro.quillet.extract.IWorkText;
import java.io.Reader;
import java.io.StringReader;

/** A Pages document (a bundle folder or its ZIP form): text only. */
public class PagesModel extends TextOnlyModel {
    @Override
    public Reader getText() throws Exception {
        return new StringReader(IWorkText.pages(source()));
    }
}
