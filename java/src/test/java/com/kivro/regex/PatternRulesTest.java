package com.kivro.regex;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;

import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.PluginUtils;
import java.util.Map;
import java.util.Random;
import java.util.regex.Pattern;
import org.junit.jupiter.api.Test;

/** Flags, replacement syntax and styling values of the pattern functions, without FileMaker. */
class PatternRulesTest {
    @Test
    void flagNamesAndDefaults() {
        assertEquals(2 + 8 + 32, RegexFlags.resolve(Map.of(), false));
        assertEquals(2 + 8, RegexFlags.resolve(Map.of("flags", "caseinsensitive+multiline"), false));
        assertEquals(2 + 8, RegexFlags.resolve(Map.of("flags", "caseinsensitive multiline"), false));
        assertEquals(2 + 8 + 32, RegexFlags.resolve(Map.of("flags", "caseinsensitive\tmultiline\nincludelineendings"), false));
        assertEquals(1 + 4 + 16 + 64 + 128, RegexFlags.resolve(
                Map.of("flags", "unixlines+ignorewhitespace+literal+unicodecase+canonicalequivalent"), false));
        assertEquals(0, RegexFlags.resolve(Map.of("flags", "CaseInsensitive"), false));
        assertEquals(2, RegexFlags.resolve(Map.of("flags", "CaseInsensitive"), true));
        assertEquals(0, RegexFlags.resolve(Map.of("flags", ""), false));
    }

    @Test
    void replacementGroupsAreBoundedByTheGroupCount() throws Exception {
        String[][] cases = {
            // pattern, replacement, text, result
            {"(a)(b)", "$2$1", "xaby", "xbay"},
            {"(a)", "$12", "ab", "a2b"},
            {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", "$11", "abcdefghijk", "k"},
            {"(a)", "\\$1 \\\\", "a", "$1 \\"},
            {"a", "$0$0", "ab", "aab"},
            {"(x)?a", "[$1]", "a", "[]"},
        };
        for (String[] c : cases) {
            Pattern pattern = Pattern.compile(c[0]);
            Replacement replacement = Replacement.parse(c[1], pattern.matcher("").groupCount());
            assertEquals(c[3], ReplacedText.replaceAll(pattern, c[2], replacement).text, c[1]);
        }
        Replacement.InvalidGroupException missing =
                assertThrows(Replacement.InvalidGroupException.class, () -> Replacement.parse("$2", 1));
        assertEquals("No group 2", missing.getMessage());
    }

    /** A bad replacement fails with a plain message naming it and what is wrong. */
    @Test
    void badReplacementsFailNamingTheReplacement() throws Exception {
        String dollar = "a $ must be followed by a group number or {name} (write \\$ for a dollar sign)";
        String[][] cases = {
            {"x\\", "Invalid replacement 'x\\': it ends in a backslash, which has nothing left to escape "
                    + "(write \\\\ for a backslash)"},
            {"$", "Invalid replacement '$': " + dollar},
            {"$a", "Invalid replacement '$a': " + dollar},
            {"${name", "Invalid replacement '${name': the group name after ${ is not closed with }"},
            {"${1x}", "Invalid replacement '${1x}': '1x' is not a group name (a letter, then letters and digits)"},
        };
        for (String[] c : cases) {
            assertEquals(c[1], assertThrows(FeedbackException.class, () -> Replacement.parse(c[0], 1)).getMessage());
        }
        Pattern named = Pattern.compile("(?<first>[a-z]+) (?<last>[a-z]+)");
        assertEquals("smith, john", ReplacedText.replaceAll(named, "john smith",
                Replacement.parse("${last}, ${first}", 2)).text);
        Replacement unknown = Replacement.parse("${name}", 0);
        assertEquals("Invalid replacement '${name}': the pattern has no group named 'name'", assertThrows(
                FeedbackException.class, () -> ReplacedText.replaceAll(Pattern.compile("b"), "abc", unknown))
                .getMessage());
    }

    /**
     * Random replacements over the syntax characters read like the JDK's own replacement
     * syntax (named groups aside): the same text, or a failure where the JDK fails, and then
     * only the two intended kinds.
     */
    @Test
    void randomReplacementsAgreeWithTheJdk() {
        Random random = new Random(31);
        String alphabet = "$\\0129a{}";
        String[] patterns = {"b", "(b)", "(b)(c)?", "(?<a>b)", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)"};
        String text = "abcdefghijklb";
        for (int round = 0; round < 20_000; round++) {
            StringBuilder replacement = new StringBuilder();
            for (int i = random.nextInt(8); i > 0; i--) {
                replacement.append(alphabet.charAt(random.nextInt(alphabet.length())));
            }
            Pattern pattern = Pattern.compile(patterns[random.nextInt(patterns.length)]);
            String expected;
            try {
                expected = pattern.matcher(text).replaceAll(replacement.toString());
            } catch (IllegalArgumentException | IndexOutOfBoundsException e) {
                expected = null;
            }
            String actual;
            try {
                actual = ReplacedText.replaceAll(pattern, text,
                        Replacement.parse(replacement.toString(), pattern.matcher("").groupCount())).text;
            } catch (FeedbackException | Replacement.InvalidGroupException e) {
                actual = null;
            }
            assertEquals(expected, actual, pattern + " / " + replacement);
        }
    }

    @Test
    void replacementRangesFollowTheGrowingOutput() throws Exception {
        Pattern pattern = Pattern.compile("[0-9]");
        ReplacedText replaced = ReplacedText.replaceAll(pattern, "a1b2", Replacement.parse("<$0>", 0));
        assertEquals("a<1>b<2>", replaced.text);
        assertEquals(2, replaced.replacements.size());
        assertEquals(1, replaced.replacements.get(0)[0]);
        assertEquals(5, replaced.replacements.get(1)[0]);
        assertEquals(3, replaced.replacements.get(1)[1]);
    }

    /** The styling values of option texts, read the way the functions read them. */
    private static HighlightValues take(String... texts) throws FeedbackException {
        return HighlightValues.take(PluginUtils.convertKeyValuesToCaseInsensitiveMap(texts, false), texts);
    }

    @Test
    void stylingValuesComeFromOptionsOrOlderPositions() throws Exception {
        String[] named = {"colorRGB=16711680", "Size=14"};
        HighlightValues values = take(named);
        assertEquals(0xFF0000, values.color);
        assertEquals(14, values.size);
        assertNull(values.styles);

        String[] positional = {"255", "bold", "9"};
        values = take(positional);
        assertEquals(0x0000FF, values.color);
        assertEquals("bold", values.styles);
        assertEquals(9, values.size);

        // An empty text keeps its position without giving a value.
        String[] skipped = {"", "italic"};
        values = take(skipped);
        assertNull(values.color);
        assertEquals("italic", values.styles);

        // Another option present: positions are not read.
        String[] mixed = {"flags=multiline", "bold"};
        values = take(mixed);
        assertNull(values.styles);

    }

    /** Bad numbers fail with a message naming the value; a size never wraps around to another size. */
    @Test
    void stylingValuesOutOfRangeFailClearly() throws Exception {
        String sizes = "expected a whole number of points from 0 to 65535";
        String colours = "expected a whole number from 0 to 16777215 such as 16711680 for red (0xRRGGBB in decimal)";
        String[][] cases = {
            {"size=big", "Invalid size 'big': " + sizes},
            {"size=-5", "Invalid size '-5': " + sizes},
            {"size=65536", "Invalid size '65536': " + sizes},
            {"size=99999999999", "Invalid size '99999999999': " + sizes},
            {"size=1.5", "Invalid size '1.5': " + sizes},
            {"size=", "Invalid size '': " + sizes},
            {"colorRGB=red", "Invalid colorRGB 'red': " + colours},
            {"colorRGB=99999999999999999999", "Invalid colorRGB '99999999999999999999': " + colours},
            {"colorRGB=#FF0000", "Invalid colorRGB '#FF0000': " + colours},
            // Past 24 bits a colour would wrap around to another one.
            {"colorRGB=-1", "Invalid colorRGB '-1': " + colours},
            {"colorRGB=16777216", "Invalid colorRGB '16777216': " + colours},
            {"colorRGB=99999999999", "Invalid colorRGB '99999999999': " + colours},
        };
        for (String[] c : cases) {
            String[] texts = {c[0]};
            FeedbackException failure = assertThrows(FeedbackException.class, () -> take(texts));
            assertEquals(c[1], failure.getMessage());
        }
        String[] positional = {"blue", "bold", "12"};
        assertEquals("Invalid colorRGB 'blue': " + colours, assertThrows(FeedbackException.class,
                () -> take(positional)).getMessage());
        String[] edges = {"size=65535", "colorRGB=16777215"};
        HighlightValues values = take(edges);
        assertEquals(65535, values.size);
        assertEquals(0xFFFFFF, values.color);
    }
}
