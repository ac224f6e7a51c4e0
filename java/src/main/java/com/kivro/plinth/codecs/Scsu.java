package com.kivro.plinth.codecs;

import java.io.ByteArrayOutputStream;

/**
 * The Standard Compression Scheme for Unicode (UTS #6), as container file-name streams use
 * it. The decoder reads the whole scheme. The encoder writes only byte sequences that the
 * file-name stream can carry: it never emits 0x80, and 0x2F only for a slash, because that
 * stream's mask turns both into the path separator. Characters that the scheme cannot
 * write without one of those bytes are reported to the caller instead of being corrupted.
 */
public final class Scsu {
    private static final int[] STATIC_WINDOWS = {0x0000, 0x0080, 0x0100, 0x0300, 0x2000, 0x2080, 0x2100, 0x3000};
    private static final int[] DEFAULT_DYNAMIC_WINDOWS = {0x0080, 0x00C0, 0x0400, 0x0600, 0x0900, 0x3040, 0x30A0,
        0xFF00};
    private static final int[] FIXED_OFFSETS = {0x00C0, 0x0250, 0x0370, 0x0530, 0x3040, 0x30A0, 0xFF60};

    static final int SQ0 = 0x01;
    static final int SDX = 0x0B;
    static final int SQU = 0x0E;
    static final int SCU = 0x0F;
    static final int SC0 = 0x10;
    static final int SD0 = 0x18;
    static final int UC0 = 0xE0;
    static final int UD0 = 0xE8;
    static final int UQU = 0xF0;
    static final int UDX = 0xF1;
    static final int URS = 0xF2;

    /** The bytes a file-name stream cannot carry inside a name. */
    private static final int SLASH = 0x2F;
    private static final int MASKED_SLASH = 0x80;

    private Scsu() {
    }

    /** A character the encoder cannot write so that the file-name stream keeps it. */
    public static final class UnencodableCharacterException extends IllegalArgumentException {
        private final int codePoint;

        UnencodableCharacterException(int codePoint) {
            super(String.format("U+%04X cannot be stored in a file name", codePoint));
            this.codePoint = codePoint;
        }

        public int getCodePoint() {
            return codePoint;
        }
    }

    /**
     * Encodes text. Each character takes the first form that avoids the separator bytes:
     * ASCII as itself, then an open window, then a newly defined window, then a quoted
     * UTF-16 unit (or two, for characters beyond the BMP).
     */
    public static byte[] encode(CharSequence text) {
        Encoder encoder = new Encoder();
        String string = text.toString();
        for (int i = 0; i < string.length();) {
            int codePoint = string.codePointAt(i);
            encoder.write(codePoint);
            i += Character.charCount(codePoint);
        }
        return encoder.out.toByteArray();
    }

    /** The characters the encoder would refuse, so a caller can replace them first. */
    public static boolean canEncode(int codePoint) {
        return codePoint != SLASH && new Encoder().choose(codePoint) != null;
    }

    private static final class Encoder {
        final ByteArrayOutputStream out = new ByteArrayOutputStream();
        final int[] windows = DEFAULT_DYNAMIC_WINDOWS.clone();
        int active;
        int nextDefined;

        void write(int codePoint) {
            if (codePoint == SLASH) {
                throw new UnencodableCharacterException(codePoint);
            }
            int[] form = choose(codePoint);
            if (form == null) {
                throw new UnencodableCharacterException(codePoint);
            }
            apply(form);
        }

        /** A candidate form: its bytes, then the window it activates or defines (or -1). */
        int[] choose(int codePoint) {
            if (codePoint < 0x80) {
                boolean passes = codePoint == 0 || codePoint == 9 || codePoint == 10 || codePoint == 13
                        || codePoint >= 0x20;
                return passes ? new int[] {codePoint} : new int[] {SQ0, codePoint};
            }
            if (inWindow(codePoint, windows[active])) {
                int[] form = {0x80 + codePoint - windows[active]};
                if (carriable(form)) {
                    return form;
                }
            }
            for (int n = 0; n < 8; n++) {
                if (inWindow(codePoint, windows[n])) {
                    int[] form = {SC0 + n, 0x80 + codePoint - windows[n]};
                    if (carriable(form)) {
                        return form;
                    }
                }
            }
            for (int n = 0; n < 8; n++) {
                int offset = STATIC_WINDOWS[n];
                if (codePoint >= offset && codePoint < offset + 0x80) {
                    int[] form = {SQ0 + n, codePoint - offset};
                    if (carriable(form)) {
                        return form;
                    }
                }
            }
            int window = nextDefined;
            if (codePoint < 0x10000) {
                for (int selector : selectorsFor(codePoint)) {
                    int[] form = {SD0 + window, selector, 0x80 + codePoint - windowOffset(selector)};
                    if (carriable(form)) {
                        return form;
                    }
                }
                int[] quoted = {SQU, codePoint >> 8, codePoint & 0xFF};
                return carriable(quoted) ? quoted : null;
            }
            int index = (codePoint - 0x10000) >> 7;
            for (int n = 0; n < 8; n++) {
                int[] form = {SDX, (n << 5) | (index >> 8), index & 0xFF, 0x80 + (codePoint & 0x7F)};
                if (carriable(form)) {
                    return form;
                }
            }
            char high = Character.highSurrogate(codePoint);
            char low = Character.lowSurrogate(codePoint);
            int[] quoted = {SQU, high >> 8, high & 0xFF, SQU, low >> 8, low & 0xFF};
            return carriable(quoted) ? quoted : null;
        }

        void apply(int[] form) {
            int tag = form[0];
            if (form.length == 2 && tag >= SC0 && tag < SC0 + 8) {
                active = tag - SC0;
            } else if (form.length == 3 && tag >= SD0 && tag < SD0 + 8) {
                active = tag - SD0;
                windows[active] = windowOffset(form[1]);
                nextDefined = (nextDefined + 1) % 8;
            } else if (form.length == 4 && tag == SDX) {
                active = form[1] >> 5;
                windows[active] = 0x10000 + 0x80 * (((form[1] & 0x1F) << 8) | form[2]);
            }
            for (int b : form) {
                out.write(b);
            }
        }

        private static boolean inWindow(int codePoint, int offset) {
            return codePoint >= offset && codePoint < offset + 0x80;
        }

        private static boolean carriable(int[] form) {
            for (int b : form) {
                if (b == SLASH || b == MASKED_SLASH) {
                    return false;
                }
            }
            return true;
        }

        /** Window selectors whose window holds the character, the half-block one first. */
        private static int[] selectorsFor(int codePoint) {
            int[] found = new int[1 + FIXED_OFFSETS.length];
            int count = 0;
            if (codePoint < 0x3400) {
                found[count++] = codePoint >> 7;
            } else if (codePoint >= 0xE000) {
                found[count++] = (codePoint - 0xAC00) >> 7;
            }
            for (int i = 0; i < FIXED_OFFSETS.length; i++) {
                if (inWindow(codePoint, FIXED_OFFSETS[i])) {
                    found[count++] = 0xF9 + i;
                }
            }
            return java.util.Arrays.copyOf(found, count);
        }
    }

    /** The window offset a defining tag selects, or -1 for a reserved selector. */
    static int windowOffset(int selector) {
        if (selector >= 0x01 && selector <= 0x67) {
            return selector * 0x80;
        }
        if (selector >= 0x68 && selector <= 0xA7) {
            return selector * 0x80 + 0xAC00;
        }
        if (selector >= 0xF9 && selector <= 0xFF) {
            return FIXED_OFFSETS[selector - 0xF9];
        }
        return -1;
    }

    /** Decodes a whole sequence; a truncated or invalid one is an argument error. */
    public static String decode(byte[] bytes, int from, int to) {
        int[] windows = DEFAULT_DYNAMIC_WINDOWS.clone();
        int active = 0;
        boolean unicodeMode = false;
        StringBuilder out = new StringBuilder(to - from);
        int i = from;
        while (i < to) {
            int b = bytes[i++] & 0xFF;
            if (!unicodeMode) {
                if (b >= 0x80) {
                    appendCodePoint(out, windows[active] + b - 0x80);
                } else if (b == 0 || b == 9 || b == 10 || b == 13 || b >= 0x20) {
                    out.append((char) b);
                } else if (b >= SQ0 && b < SQ0 + 8) {
                    need(i, 1, to);
                    int next = bytes[i++] & 0xFF;
                    int window = b - SQ0;
                    appendCodePoint(out, next < 0x80 ? STATIC_WINDOWS[window] + next : windows[window] + next - 0x80);
                } else if (b == SQU) {
                    need(i, 2, to);
                    out.append((char) (((bytes[i] & 0xFF) << 8) | (bytes[i + 1] & 0xFF)));
                    i += 2;
                } else if (b == SCU) {
                    unicodeMode = true;
                } else if (b >= SC0 && b < SC0 + 8) {
                    active = b - SC0;
                } else if (b >= SD0 && b < SD0 + 8) {
                    need(i, 1, to);
                    active = b - SD0;
                    windows[active] = definedOffset(bytes[i++] & 0xFF);
                } else if (b == SDX) {
                    need(i, 2, to);
                    active = extendedWindow(windows, bytes[i] & 0xFF, bytes[i + 1] & 0xFF);
                    i += 2;
                } else {
                    throw new IllegalArgumentException("Invalid SCSU tag 0x" + Integer.toHexString(b));
                }
                continue;
            }
            if (b >= UC0 && b < UC0 + 8) {
                active = b - UC0;
                unicodeMode = false;
            } else if (b >= UD0 && b < UD0 + 8) {
                need(i, 1, to);
                active = b - UD0;
                windows[active] = definedOffset(bytes[i++] & 0xFF);
                unicodeMode = false;
            } else if (b == UQU) {
                need(i, 2, to);
                out.append((char) (((bytes[i] & 0xFF) << 8) | (bytes[i + 1] & 0xFF)));
                i += 2;
            } else if (b == UDX) {
                need(i, 2, to);
                active = extendedWindow(windows, bytes[i] & 0xFF, bytes[i + 1] & 0xFF);
                i += 2;
                unicodeMode = false;
            } else if (b == URS) {
                throw new IllegalArgumentException("Invalid SCSU tag 0xf2");
            } else {
                need(i, 1, to);
                out.append((char) ((b << 8) | (bytes[i++] & 0xFF)));
            }
        }
        return out.toString();
    }

    private static int definedOffset(int selector) {
        int offset = windowOffset(selector);
        if (offset < 0) {
            throw new IllegalArgumentException("Reserved SCSU window selector 0x" + Integer.toHexString(selector));
        }
        return offset;
    }

    private static int extendedWindow(int[] windows, int high, int low) {
        int window = high >> 5;
        windows[window] = 0x10000 + 0x80 * (((high & 0x1F) << 8) | low);
        return window;
    }

    private static void need(int at, int count, int to) {
        if (to - at < count) {
            throw new IllegalArgumentException("Truncated SCSU sequence");
        }
    }

    private static void appendCodePoint(StringBuilder out, int codePoint) {
        out.appendCodePoint(codePoint);
    }
}
