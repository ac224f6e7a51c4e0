package com.kivro.quillet.workbook;

/** The kinds of value that a write stores as a number, each with the built-in format it shows with. */
public enum DataType {
    Date(14),
    Time(18),
    Timestamp(22),
    Number(0);

    /** The built-in number format id of the cell format created for the kind. */
    public final int numFmtId;

    DataType(int numFmtId) {
        this.numFmtId = numFmtId;
    }
}
