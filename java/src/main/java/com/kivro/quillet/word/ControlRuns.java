package com.kivro.quillet.word;

import com.kivro.plinth.FeedbackException;
import org.w3c.dom.Element;

/** The runs of a control's content that reading and writing aim at, found as a walk finds them. */
final class ControlRuns {
    private ControlRuns() {
    }

    /** The first run anywhere in the content, or null. */
    static Element first(ContentControl control) throws FeedbackException {
        Element[] found = {null};
        DocWalk[] walk = {null};
        walk[0] = new DocWalk(new DocWalk.Visitor() {
            @Override
            public void run(Element r) {
                if (found[0] == null) {
                    found[0] = r;
                    walk[0].stop();
                }
            }
        });
        walk[0].content(control);
        return found[0];
    }

    /** The last run anywhere in the content, or null. */
    static Element last(ContentControl control) throws FeedbackException {
        Element[] found = {null};
        new DocWalk(new DocWalk.Visitor() {
            @Override
            public void run(Element r) {
                found[0] = r;
            }
        }).content(control);
        return found[0];
    }

    /** The first run that is a direct child of the content, or null. */
    static Element firstDirect(ContentControl control) {
        return control.content() == null ? null : WordXml.child(control.content(), "r");
    }
}
