package com.kivro.quillet.word;

/**
 * Where a content control stands, which decides what its content holds: paragraphs and tables
 * (block), runs (run), table cells (cell, inside a row) or table rows (row, inside a table).
 */
public enum ControlForm {
    BLOCK(DocWalk.Level.BLOCK),
    RUN(DocWalk.Level.INLINE),
    CELL(DocWalk.Level.ROW),
    ROW(DocWalk.Level.TABLE);

    final DocWalk.Level contentLevel;

    ControlForm(DocWalk.Level contentLevel) {
        this.contentLevel = contentLevel;
    }
}
