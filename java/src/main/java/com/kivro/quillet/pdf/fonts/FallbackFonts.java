package com.kivro.quillet.pdf.fonts;

import com.lowagie.text.DocumentException;
import com.lowagie.text.pdf.BaseFont;
import java.io.IOException;
import java.io.InputStream;
import java.util.ArrayList;
import java.util.Collection;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.function.Function;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * Fonts that draw what a form's own fonts cannot: DejaVu Sans, which the plug-in carries (Latin,
 * Greek, Cyrillic and many symbols), then the fonts of this computer (CJK, Arabic, Hebrew...).
 * Each is loaded for Unicode text and embedded as a subset of the glyphs drawn.
 */
public final class FallbackFonts {
    static final String BUNDLED_RESOURCE = "/com/kivro/quillet/pdf/fonts/DejaVuSans.ttf";
    private static final Logger LOG = Logger.getLogger(FallbackFonts.class.getName());

    private final Function<Collection<Integer>, List<String>> systemFonts;

    /** The bundled font and the system's fonts. */
    public FallbackFonts() {
        this(SystemFontFiles::candidates);
    }

    /** @param systemFonts candidate font files for characters, best first */
    public FallbackFonts(Function<Collection<Integer>, List<String>> systemFonts) {
        this.systemFonts = systemFonts;
    }

    /** For each character, the first fallback font that has it; characters no font has are left out. */
    public Map<Integer, BaseFont> fontsFor(Collection<Integer> codePoints) {
        Map<Integer, BaseFont> chosen = new LinkedHashMap<>();
        List<Integer> rest = new ArrayList<>();
        BaseFont bundled = Bundled.FONT;
        for (int c : codePoints) {
            if (bundled != null && bundled.charExists(c)) {
                chosen.put(c, bundled);
            } else {
                rest.add(c);
            }
        }
        if (!rest.isEmpty()) {
            for (String file : systemFonts.apply(rest)) {
                BaseFont font = load(file);
                for (var it = rest.iterator(); font != null && it.hasNext(); ) {
                    int c = it.next();
                    if (font.charExists(c)) {
                        chosen.put(c, font);
                        it.remove();
                    }
                }
                if (rest.isEmpty()) {
                    break;
                }
            }
        }
        return chosen;
    }

    /** The library keeps each font it loaded, so a font file is parsed once per process. */
    private static BaseFont load(String file) {
        try {
            return BaseFont.createFont(file, BaseFont.IDENTITY_H, BaseFont.EMBEDDED);
        } catch (IOException | RuntimeException unusable) {
            LOG.log(Level.FINE, "Font " + file + " cannot be embedded", unusable);
            return null;
        }
    }

    /** Loaded on first use; a payload without it still has the system's fonts. */
    private static final class Bundled {
        static final BaseFont FONT = loadBundled();

        private static BaseFont loadBundled() {
            try (InputStream in = FallbackFonts.class.getResourceAsStream(BUNDLED_RESOURCE)) {
                if (in == null) {
                    LOG.severe("The bundled font " + BUNDLED_RESOURCE + " is missing");
                    return null;
                }
                return BaseFont.createFont("DejaVuSans.ttf", BaseFont.IDENTITY_H, BaseFont.EMBEDDED, true,
                        in.readAllBytes(), null);
            } catch (IOException | RuntimeException e) {
                LOG.log(Level.SEVERE, "The bundled font cannot be read", e);
                return null;
            }
        }
    }
}
