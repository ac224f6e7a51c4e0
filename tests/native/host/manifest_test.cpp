/*
 * Checks the manifest parser on plain text, and the reader that finds the manifest in a zip
 * archive, whether that archive is the whole plugin file or sits after a loadable module. Each
 * test first builds an IsolatedEnvironment, and logMessages then reads what went to its
 * miscellaneous.log. Unrecognised keys and failed zip steps are reported there. The parser tests
 * pin down line breaks, continuation lines, colons, repeats, key case and a length cap. The reader
 * tests cover entry lookup, the fallback to the first entry, the 8192-byte read limit and the CRC
 * check on close.
 */
#include "manifest.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace testing_support;

namespace {

std::vector<std::string> logMessages(const IsolatedEnvironment &env) {
  return messages(readFile(env.profileLogFolder() + "miscellaneous.log"));
}

// Parses the plugin's real manifest from the path the build supplies; the empty log shows that
// every key in it is one the parser recognises.
TEST(ManifestParser, ThisPluginsManifestGivesItsFourValues) {
  IsolatedEnvironment env;
  host::PluginMetadata metadata = host::parseManifest(readFile(QUILLET_MANIFEST_PATH));
  EXPECT_EQ(metadata.name, "Ternwick Quillet");
  EXPECT_EQ(metadata.options, "QLLT1YnYnYn");
  EXPECT_EQ(metadata.helpText, "Manipulate and compare text, read and write documents");
  EXPECT_EQ(metadata.version, "1.31");
  EXPECT_TRUE(logMessages(env).empty()) << "no unrecognised key expected";
}

struct ParseCase {
  const char *description;
  const char *text;
  std::optional<std::string> name;
  std::optional<std::string> version;
};

class ManifestParserCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ManifestParserCases, ParsesHeaders) {
  IsolatedEnvironment env;
  const ParseCase &c = GetParam();
  host::PluginMetadata metadata = host::parseManifest(c.text);
  EXPECT_EQ(metadata.name, c.name) << c.description;
  EXPECT_EQ(metadata.version, c.version) << c.description;
}

// Gives googletest a readable label for a failing case, the description, instead of a byte dump of
// the struct.
std::ostream &operator<<(std::ostream &out, const ParseCase &c) { return out << c.description; }

// In "Tern" followed by the line " wick", the continuation's one leading space is dropped, giving
// "Ternwick", while "a" then "  b" keeps the second space as "a b". A value is everything after
// the first ": ", so "a: b:c" survives whole. A final header without its line break is lost, and
// after two empty lines the header before them is lost too. An overlong name comes back as exactly
// 251 x's, with the version before it still read.
const ParseCase kManifestParserCases[] = {
        ParseCase{"continuation joins without a blank", "plugin-name: Tern\r\n wick\r\nplugin-version: 2\r\n\r\n",
                  "Ternwick", "2"},
        ParseCase{"continuation keeps further spaces", "plugin-name: a\n  b\n\n", "a b", std::nullopt},
        ParseCase{"last header without line break is lost", "plugin-name: A\r\nplugin-version: 1",
                  "A", std::nullopt},
        ParseCase{"one empty line after the last header keeps it", "plugin-version: 3\n\n", std::nullopt, "3"},
        ParseCase{"two empty lines after the last header lose it", "plugin-name: A\nplugin-version: 1\n\n\n",
                  "A", std::nullopt},
        ParseCase{"a value keeps its colons", "plugin-name: a: b:c\n", "a: b:c", std::nullopt},
        ParseCase{"a repeated key keeps its last value", "plugin-name: A\nplugin-name: B\n", "B", std::nullopt},
        ParseCase{"an overlong value is cut at its limit, not overflowed",
                  "plugin-version: 1\nplugin-name: "
                  "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
                  "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
                  "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n",
                  std::string(251, 'x'), "1"}};

INSTANTIATE_TEST_SUITE_P(Cases, ManifestParserCases, ::testing::ValuesIn(kManifestParserCases));

// Keys match case-sensitively: "Plugin-Name" is logged as unrecognised and sets nothing,
// "Manifest-Version" is known and logs nothing, and the lower-case key sets "Y".
TEST(ManifestParser, KeyInOtherLetterCaseIsUnrecognised) {
  IsolatedEnvironment env;
  host::PluginMetadata metadata = host::parseManifest("Plugin-Name: X\nManifest-Version: 1.0\nplugin-name: Y\n");
  EXPECT_EQ(metadata.name, "Y");
  EXPECT_EQ(logMessages(env), std::vector<std::string>{"Unrecognized manifest key: Plugin-Name"});
}

TEST(ManifestParser, EmptyManifestGivesNothingAndLogsNothing) {
  IsolatedEnvironment env;
  host::PluginMetadata metadata = host::parseManifest("");
  EXPECT_FALSE(metadata.name || metadata.options || metadata.helpText || metadata.version);
  EXPECT_TRUE(logMessages(env).empty());
}

// The archive follows the bytes of a real loadable module, so it does not begin at offset 0; the
// entry "meta-inf/Manifest.mf" differs in letter case from META-INF/MANIFEST.MF and is still used.
TEST(ManifestReader, ReadsTheArchiveBehindTheLibraryWithEntryNameInAnyCase) {
  IsolatedEnvironment env;
  std::string zip = makeZip({{"README", "x"}, {"meta-inf/Manifest.mf", "plugin-name: Z\r\nplugin-help: h\r\n\r\n"}});
  // A name beyond the system's 8-bit code page, as a user's folder may have.
  std::string path = env.root() + "/Pl\xC3\xBCgin \xF0\x9F\x98\x80.fmx";
  writeFile(path, readFile(TINY_MODULE_PATH) + zip);
  host::PluginMetadata metadata = host::readPluginMetadata(path);
  EXPECT_EQ(metadata.name, "Z");
  EXPECT_EQ(metadata.helpText, "h");
  EXPECT_TRUE(logMessages(env).empty());
}

// The failed lookup is logged, then the first entry is parsed in its place: its key "odd" is
// logged as unrecognised, and the name in the second entry is never read.
TEST(ManifestReader, MissingManifestReadsTheFirstEntryInstead) {
  IsolatedEnvironment env;
  std::string path = env.root() + "/Plugin.fmx";
  writeFile(path, makeZip({{"first.txt", "odd: line\n\n"}, {"second.txt", "plugin-name: no\n"}}));
  host::PluginMetadata metadata = host::readPluginMetadata(path);
  EXPECT_FALSE(metadata.name);
  EXPECT_EQ(logMessages(env), (std::vector<std::string>{"Could not locate manifest entry: META-INF/MANIFEST.MF",
                                                          "Unrecognized manifest key: odd"}));
}

// The later steps still run after the lookup fails, and each failure gets its own line, ending
// with the close of the file by its path.
TEST(ManifestReader, FileThatIsNotAZipLogsEveryStep) {
  IsolatedEnvironment env;
  std::string path = env.root() + "/NotAZip.fmx";
  writeFile(path, "just some bytes");
  host::PluginMetadata metadata = host::readPluginMetadata(path);
  EXPECT_FALSE(metadata.name || metadata.options || metadata.helpText || metadata.version);
  EXPECT_EQ(logMessages(env), (std::vector<std::string>{
                                  "Could not locate manifest entry: META-INF/MANIFEST.MF",
                                  "Could not get info for manifest entry: META-INF/MANIFEST.MF",
                                  "Could not open manifest entry: META-INF/MANIFEST.MF",
                                  "Could not close manifest entry: META-INF/MANIFEST.MF",
                                  "Could not close zip file: " + path,
                              }));
}

// "plugin-name: A\n" is 15 bytes and each padding line is 22, so 372 padding lines bring the text
// to 8199 bytes and the version header starts past byte 8192, beyond what is read.
TEST(ManifestReader, OnlyTheFirst8192BytesAreReadAndTheCutEntryClosesCleanly) {
  IsolatedEnvironment env;
  std::string text = "plugin-name: A\n";
  while (text.size() < 8192) {
    text += "Manifest-Version: 1.0\n";
  }
  text += "plugin-version: 9\n\n";
  std::string path = env.root() + "/Plugin.fmx";
  writeFile(path, makeZip({{"META-INF/MANIFEST.MF", text}}));
  host::PluginMetadata metadata = host::readPluginMetadata(path);
  EXPECT_EQ(metadata.name, "A");
  EXPECT_FALSE(metadata.version) << "the header past the limit is not read";
  EXPECT_TRUE(logMessages(env).empty()) << "no CRC test on an entry not read to its end";
}

// Overwrites the CRC-32 of the archive's only entry, in its local and central headers.
std::string withWrongCrc(std::string zip) {
  // By the zip format the CRC-32 sits 14 bytes into a local file header and 16 into a central
  // directory header. XOR with 0x5A changes the same byte in both, so the headers still agree with
  // each other but not with the data. find takes the first header of each kind, which with one
  // entry is its only one.
  for (const auto &[signature, crcOffset] : {std::pair<std::string, size_t>{"PK\x03\x04", 14}, {"PK\x01\x02", 16}}) {
    size_t crc = zip.find(signature) + crcOffset;
    zip[crc] = static_cast<char>(zip[crc] ^ 0x5A);
  }
  return zip;
}

// The CRC is checked when an entry that was read to its end is closed, so the mismatch shows up as
// a close failure while the name parsed before it is kept.
TEST(ManifestReader, CrcMismatchIsLoggedAndTheValuesStay) {
  IsolatedEnvironment env;
  std::string path = env.root() + "/Plugin.fmx";
  writeFile(path, withWrongCrc(makeZip({{"META-INF/MANIFEST.MF", "plugin-name: Kept\n"}})));
  host::PluginMetadata metadata = host::readPluginMetadata(path);
  EXPECT_EQ(metadata.name, "Kept");
  EXPECT_EQ(logMessages(env), std::vector<std::string>{"Could not close manifest entry: META-INF/MANIFEST.MF"});
}

} // namespace
