// PDF forms through the real plug-in: loading by name and password, the
// pseudo-fields, filling and flattening proved by poppler and qpdf, signature
// states and signed saves proved by pdfsig, the README's sample form run
// through the console, and damaged input that must end in a clear error.
#include "e2e_support.h"

#include <gtest/gtest.h>
#include <unzip.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

using namespace e2e;

namespace {

// Runs a shell command and returns what it printed (standard error too).
std::string output(const std::string &command) {
  // Standard error is redirected into the pipe, and pclose is the deleter, so the pipe is closed
  // on every return. If popen fails, the result is empty text.
  std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
  std::string text;
  if (!pipe) return text;
  std::array<char, 4096> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get())) text.append(buffer.data(), n);
  return text;
}

// Single quotes keep spaces, '#' and '?' in fixture paths together as one shell word.
std::string shellQuoted(const std::string &path) { return "'" + path + "'"; }

// The file is read in binary mode, so byte-for-byte comparisons of saved PDFs are exact.
std::string fileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PdfForms : public ::testing::Test {
protected:
  // The fixtures are made once by our own test code, with the PDF library.
  static void SetUpTestSuite() {
    // The folder name is kept in a heap string that TearDownTestSuite deletes after removing the
    // folder.
    fixtures = new std::string(testing_support::temporaryFolder() + "/quillet-pdf-e2e-" + std::to_string(getpid()));
    const std::string made = output(std::string(QUILLET_TEST_JAVA) + " -cp '" + QUILLET_FIXTURE_CLASSPATH +
                                    "' com.kivro.quillet.pdf.PdfFixtureFiles " + shellQuoted(*fixtures));
    ASSERT_TRUE(std::filesystem::exists(*fixtures + "/fields5000.pdf")) << made;
  }
  static void TearDownTestSuite() {
    std::filesystem::remove_all(*fixtures);
    delete fixtures;
  }

  // Saved copies go to a "saved/" folder under the isolated profile log folder, which is created
  // fresh after each init.
  void SetUp() override {
    ASSERT_EQ(run.session().init(1), kCurrentExtnVersion);
    out = run.env().profileLogFolder() + "saved/";
    std::filesystem::create_directories(out);
  }
  void TearDown() override { run.session().shutdown(); }

  static std::string fixture(const std::string &name) { return *fixtures + "/" + name; }

  // The argument is a calculation expression, not a path. Options, when given, start with "; " and
  // are appended as further arguments.
  std::string load(const std::string &argument, const std::string &options = "") {
    return run.text("QuilletDocLoad(" + argument + options + ")");
  }
  std::string loadFile(const std::string &name, const std::string &options = "") {
    return load("\"" + fixture(name) + "\"", options);
  }
  std::string lastError() { return e2e::lastError(run); }

  // A successful save returns "file:" followed by the path. On a mismatch the last error is shown,
  // but the path is still returned so that later checks fail on the file itself.
  std::string saveFile(const std::string &name, const std::string &options = "") {
    const std::string result = run.text("QuilletDocSaveFile(\"" + out + name + "\"" + options + ")");
    EXPECT_EQ(result, "file:" + out + name) << lastError();
    return out + name;
  }

  // pdftotext prints the page text to standard output ("-") so the text drawn on the page can be
  // searched.
  static std::string pdftotext(const std::string &path) { return output("pdftotext " + shellQuoted(path) + " -"); }
  // qpdf's acroform JSON lists the form's fields and their values, such as "value": "u:Hello".
  static std::string fields(const std::string &path) {
    return output("qpdf --json --json-key=acroform " + shellQuoted(path));
  }
  // qpdf --check must report no syntax or stream errors for every saved file.
  static void expectValid(const std::string &path) {
    const std::string report = output("qpdf --check " + shellQuoted(path));
    EXPECT_NE(report.find("No syntax or stream encoding errors found"), std::string::npos) << report;
  }

  // The fixture folder is shared by every test in the suite.
  static std::string *fixtures;
  PluginRun run{quilletPlugin()};
  std::string out;
};

std::string *PdfForms::fixtures = nullptr;

TEST_F(PdfForms, AContainerNamedInCapitalsLoadsAsAFormWithItsPseudoFields) {
  // The container's file name has a capital ".PDF" extension and still loads as a form.
  ASSERT_EQ(load("Container(\"" + fixture("Form.PDF") + "\")"), "1") << lastError();
  EXPECT_EQ(run.text("QuilletDocListFields"), "name\rnotes\ragree\rcolour\rfruit\rsize");
  EXPECT_EQ(run.text("QuilletDocReadValue(\"notes\")"), "line one\rline two");
  // The title pseudo-field matches in any case, unlike "@image", which is matched below only in
  // lower case.
  for (const char *title : {"pdftitle", "PDFTITLE", "PdfTitle"}) {
    EXPECT_EQ(run.text(std::string("QuilletDocReadValue(\"") + title + "\")"), "Membership application") << title;
  }
  EXPECT_EQ(run.text("QuilletDocReadValue(\"@imagecount\")"), "3");
  // "@image [1]", with a space, is accepted, and the image comes back as a container.
  fmhost::Evaluation image = run.session().evaluate("QuilletDocReadValue(\"@image [1]\")");
  ASSERT_EQ(image.error, 0);
  // The first image, which has a soft mask, is returned as JPEG; an image with alpha is returned
  // as PNG.
  EXPECT_TRUE(image.value.container().find(fmhost::QuadChar::fromString("JPEG"))) << "the soft mask is a picture";
  fmhost::Evaluation alpha = run.session().evaluate("QuilletDocReadValue(\"@image[2]\")");
  EXPECT_TRUE(alpha.value.container().find(fmhost::QuadChar::fromString("PNGf"))) << "alpha gives PNG";
  // "@Image[1]" with a capital letter is not a known field and gives "ERROR".
  EXPECT_EQ(run.text("QuilletDocReadValue(\"@Image[1]\")"), "ERROR");
  EXPECT_EQ(lastError(), "Unknown field name: @Image[1]");

  // The fixture called bare.pdf holds no images and no Title entry.
  ASSERT_EQ(loadFile("bare.pdf"), "1");
  EXPECT_EQ(run.text("QuilletDocReadValue(\"@imagecount\")"), "0");
  EXPECT_EQ(run.text("QuilletDocReadValue(\"pdfTitle\")"), "ERROR");
  EXPECT_EQ(lastError(), "This document does not contain a 'Title' entry.");
  // Text substitution is refused for this PDF, and the message names the file.
  EXPECT_EQ(run.text("QuilletDocSubstitute(\"a\"; \"b\")"), "ERROR");
  EXPECT_EQ(lastError(), "Replacing text is not supported for the file bare.pdf");
}

TEST_F(PdfForms, FillAndFlattenShowsTheValueOnThePageAndALaterSaveKeepsTheField) {
  ASSERT_EQ(loadFile("bare.pdf"), "1");
  // Writing an unknown field fails, and the saved copy still holds the original "Hello".
  EXPECT_EQ(run.text("QuilletDocWriteValue(\"nope\"; \"x\")"), "ERROR");
  EXPECT_EQ(lastError(), "Unknown field name: nope");
  const std::string untouched = saveFile("untouched.pdf");
  expectValid(untouched);
  EXPECT_NE(fields(untouched).find("\"value\": \"u:Hello\""), std::string::npos) << "an unknown field changes nothing";

  ASSERT_EQ(run.text("QuilletDocWriteValue(\"name\"; \"Filled by the plug-in\")"), "1");
  // flatten=true draws the value on the page and leaves no fields behind.
  const std::string flat = saveFile("flat.pdf", "; \"flatten=true\"");
  expectValid(flat);
  EXPECT_NE(pdftotext(flat).find("Filled by the plug-in"), std::string::npos) << pdftotext(flat);
  EXPECT_NE(fields(flat).find("\"fields\": []"), std::string::npos) << fields(flat);

  // Each save decides for itself, and the option must match exactly.
  for (const char *notFlattening : {"", "; \"Flatten=true\"", "; \"flatten=true \""}) {
    const std::string kept = saveFile("kept.pdf", notFlattening);
    expectValid(kept);
    EXPECT_NE(fields(kept).find("\"value\": \"u:Filled by the plug-in\""), std::string::npos) << notFlattening;
  }
}

TEST_F(PdfForms, AValueThatCannotBeSetIsCutTo32CharactersInTheMessage) {
  ASSERT_EQ(loadFile("unfillable.pdf"), "1");
  // The write itself succeeds; the failure shows up only when the file is saved.
  ASSERT_EQ(run.text("QuilletDocWriteValue(\"broken\"; \"12345678901234567890123456789012\")"), "1");
  EXPECT_EQ(run.text("QuilletDocSaveFile(\"" + out + "x.pdf\")"), "ERROR");
  // The value is shown up to 32 characters and followed by "...". Here all 32 characters written
  // appear before the dots.
  EXPECT_EQ(lastError(), "Could not set the field 'broken' to '12345678901234567890123456789012...'");
}

TEST_F(PdfForms, AnEncryptedFormNeedsItsPassword) {
  EXPECT_EQ(loadFile("encrypted.pdf"), "ERROR");
  EXPECT_EQ(lastError(), "The PDF encrypted.pdf is protected by a password, and none was given. Load it with its "
                         "password as the option password=... Bad user password");
  // The user password contains a non-ASCII letter, and it must reach the decryption intact.
  ASSERT_EQ(loadFile("encrypted.pdf", "; \"password=üser\""), "1") << lastError();
  EXPECT_EQ(run.text("QuilletDocReadValue(\"name\")"), "Hello");
  // The option key is accepted as "Password" with a capital P, and the owner password allows
  // writing.
  ASSERT_EQ(loadFile("encrypted.pdf", "; \"Password=owner-secret\""), "1") << lastError();
  ASSERT_EQ(run.text("QuilletDocWriteValue(\"name\"; \"Kept secret\")"), "1");
  const std::string saved = saveFile("encrypted-out.pdf", "; \"flatten=true\"");
  // The saved copy can be read with the user password, and without a password pdfinfo refuses it,
  // so it is still encrypted.
  EXPECT_NE(output("pdftotext -upw üser " + shellQuoted(saved) + " -").find("Kept secret"), std::string::npos);
  EXPECT_NE(output("pdfinfo " + shellQuoted(saved)).find("Incorrect password"), std::string::npos)
      << "the saved copy is still encrypted";
}

TEST_F(PdfForms, SignatureFieldsGiveTheirRevisionAndCoverage) {
  ASSERT_EQ(loadFile("signed.pdf"), "1");
  // The value of a signature field is its revision and whether it covers the whole document, on
  // two lines.
  EXPECT_EQ(run.text("QuilletDocReadValue(\"approval\")"), "Revision: 1\rCoversWholeDocument: true");
  ASSERT_EQ(loadFile("modified.pdf"), "1");
  EXPECT_EQ(run.text("QuilletDocReadValue(\"approval\")"), "Revision: 1\rCoversWholeDocument: false");
}

// A signed form saved unchanged is the same file; saved changed, the signed
// bytes come first and the signature still holds for them; flattening is refused.
TEST_F(PdfForms, ASignedFormKeepsItsSignatureThroughSaves) {
  ASSERT_EQ(loadFile("signed.pdf"), "1");
  const std::string unchanged = saveFile("signed-unchanged.pdf");
  // Saving without changes writes exactly the bytes that were loaded, so the signature stays valid
  // over the whole document.
  EXPECT_EQ(fileBytes(unchanged), fileBytes(fixture("signed.pdf")));
  const std::string before = output("pdfsig " + shellQuoted(unchanged));
  EXPECT_NE(before.find("Signature is Valid"), std::string::npos) << before;
  EXPECT_NE(before.find("Total document signed"), std::string::npos) << before;

  // The non-ASCII value checks that the field is stored with these characters intact.
  ASSERT_EQ(run.text("QuilletDocWriteValue(\"name\"; \"Łódź – 東京\")"), "1");
  const std::string changed = saveFile("signed-changed.pdf");
  const std::string after = output("pdfsig " + shellQuoted(changed));
  EXPECT_NE(after.find("Signature is Valid"), std::string::npos) << after;
  // After a change, the signature is still valid but no longer covers the whole document.
  EXPECT_NE(after.find("Not total document signed"), std::string::npos) << after;
  // The changed file starts with the unchanged file's bytes, so the new content is appended after
  // the signed part.
  EXPECT_EQ(fileBytes(changed).substr(0, fileBytes(unchanged).size()), fileBytes(unchanged));
  EXPECT_NE(fields(changed).find("\"value\": \"u:Łódź – 東京\""), std::string::npos) << fields(changed);

  // Flattening a signed form is refused, and no file is written.
  EXPECT_EQ(run.text("QuilletDocSaveFile(\"" + out + "signed-flat.pdf\"; \"flatten=true\")"), "ERROR");
  EXPECT_EQ(lastError(), "This form is signed, and flattening it would destroy its signatures;"
                         " save it without flatten=true");
  EXPECT_FALSE(std::filesystem::exists(out + "signed-flat.pdf"));
}

// The README's example on the sample form, through the console from the
// repository's folder: every script drawn after flattening, the maximum length
// refused with its message.
TEST_F(PdfForms, TheSampleFormFillsAsTheReadmeSays) {
  // The sample form's path is relative, so the console runs from the repository folder two levels
  // above the fixtures.
  const std::string root = std::string(FIXTURES_DIR) + "/../..";
  const std::string filled = out + "form-filled.pdf";
  const std::string calculations =
      "'QuilletDocLoad(\"docs/samples/form.pdf\")' 'QuilletDocListFields' "
      "'QuilletDocWriteValue(\"name\"; \"Zoë Παπαδοπούλου\")' "
      "'QuilletDocWriteValue(\"city\"; \"Zürich – Москва – 東京 ✓\")' "
      "'QuilletDocWriteValue(\"postcode\"; \"8001 Zürich\")' 'QuilletLastError' "
      "'QuilletDocSaveFile(\"" + filled + "\"; \"flatten=true\")'";
  // Each quoted calculation is a separate console argument, and standard error is discarded, so
  // only the results are compared.
  const std::string console = output("cd " + shellQuoted(root) + " && \"" + QUILLET_CONSOLE_PATH + "\" --plugin " +
                                     shellQuoted(quilletPlugin()) + " " + calculations + " 2>/dev/null");
  // The expected lines are "1" for the load, the five field names, and "1" for each of the first
  // two writes. Then come "ERROR" for the 11-character postcode, the last error explaining it, and
  // the saved path.
  EXPECT_EQ(console, "1\nname\ncity\npostcode\nnotes\nagree\n1\n1\nERROR\n"
                     "The field 'postcode' holds at most 5 characters; the value written has 11\n"
                     "file:" + filled + "\n");
  const std::string page = pdftotext(filled);
  EXPECT_NE(page.find("Zoë Παπαδοπούλου"), std::string::npos) << page;
  EXPECT_NE(page.find("Zürich – Москва – 東京 ✓"), std::string::npos) << page;
  EXPECT_NE(fields(filled).find("\"fields\": []"), std::string::npos) << fields(filled);
  // pdffonts lists the fallback font embedded as a subset, under a name that ends in
  // "+DejaVuSans".
  const std::string fonts = output("pdffonts " + shellQuoted(filled));
  EXPECT_NE(fonts.find("+DejaVuSans"), std::string::npos) << fonts;
}

// The font that draws what a form's own font lacks travels inside the plug-in
// file, whole, so a server without DejaVu Sans still has it.
TEST(PdfFormsPayload, ThePlugInCarriesDejaVuSans) {
  // The plug-in file is opened as a zip archive with minizip, where the font is stored as an
  // entry.
  unzFile payload = unzOpen(quilletPlugin().c_str());
  ASSERT_NE(payload, nullptr);
  // The final argument, 1, makes the entry lookup case-sensitive.
  ASSERT_EQ(unzLocateFile(payload, "com/kivro/quillet/pdf/fonts/DejaVuSans.ttf", 1), UNZ_OK);
  unz_file_info info{};
  ASSERT_EQ(unzGetCurrentFileInfo(payload, &info, nullptr, 0, nullptr, 0, nullptr, 0), UNZ_OK);
  // The entry's uncompressed size must equal the size of the system's font file, so the whole font
  // is carried rather than a subset.
  EXPECT_EQ(info.uncompressed_size, std::filesystem::file_size("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
  // The font's licence text must travel next to it in the archive.
  EXPECT_EQ(unzLocateFile(payload, "com/kivro/quillet/pdf/fonts/DejaVuSans-LICENSE.txt", 1), UNZ_OK);
  // The archive handle is closed only when every ASSERT above passes; a failed ASSERT returns from
  // the test before this line.
  unzClose(payload);
}

TEST_F(PdfForms, DamagedInputEndsInAClearErrorAndTheHostCarriesOn) {
  // Each damaged file must give the same plain error, and afterwards no document may remain open.
  for (const std::string name : {"truncated.pdf", "xref-loop.pdf", "objstm-loop.pdf"}) {
    EXPECT_EQ(loadFile(name), "ERROR") << name;
    EXPECT_TRUE(lastError().starts_with("The file " + name + " cannot be read as a PDF document: it is damaged, "
                                        "incomplete or not what its name says. Open it in its application and save "
                                        "it again."))
        << lastError();
    EXPECT_EQ(run.text("QuilletDocListFields"), "ERROR") << "a failed load leaves no document open";
  }
  // A file with a broken cross-reference table still loads, because the parser rebuilds the table.
  ASSERT_EQ(loadFile("broken-xref.pdf"), "1") << "the parser rebuilds a broken table";
  EXPECT_EQ(run.text("QuilletDocReadValue(\"@imagecount\")"), "0");

  ASSERT_EQ(loadFile("fields5000.pdf"), "1");
  const std::string listed = run.text("QuilletDocListFields");
  // 5005 separators mean 5006 field names in the list.
  EXPECT_EQ(std::count(listed.begin(), listed.end(), '\r'), 5005);
  ASSERT_EQ(run.text("QuilletDocWriteValue(\"field4999\"; \"last of many\")"), "1");
  // The last of the many fields is written, flattened and then found in the page text.
  EXPECT_NE(pdftotext(saveFile("many.pdf", "; \"flatten=true\"")).find("last of many"), std::string::npos);
  // The version call still answers after all this damaged and large input, which shows the host
  // carries on.
  EXPECT_EQ(run.text("QuilletVersion"), "1.31");
}

} // namespace
