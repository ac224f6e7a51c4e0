package com.kivro.plinth.codecs;

/**
 * FileMaker separates paragraphs with carriage returns. Every line break of text going to
 * FileMaker becomes exactly one carriage return: CR LF pairs collapse, lone LFs convert.
 */
public final class LineBreaks {
    private boolean afterCarriageReturn;

    public static String toFileMaker(String text) {
        if (text == null || text.indexOf('\n') < 0) {
            return text;
        }
        char[] chars = text.toCharArray();
        int length = new LineBreaks().convert(chars, 0, chars.length);
        return new String(chars, 0, length);
    }

    /**
     * Converts a block in place and returns its new length. The state carries a carriage
     * return at the end of one block over to a line feed at the start of the next.
     */
    public int convert(char[] chars, int offset, int count) {
        int out = offset;
        for (int i = offset; i < offset + count; i++) {
            char c = chars[i];
            if (c == '\n') {
                if (afterCarriageReturn) {
                    afterCarriageReturn = false;
                    continue;
                }
                c = '\r';
            } else {
                afterCarriageReturn = c == '\r';
            }
            chars[out++] = c;
        }
        return out - offset;
    }
}
