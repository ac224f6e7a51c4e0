// Excel workbooks through the real plug-in: cells read by their number format,
// values of every FileMaker kind written and saved, and the saved workbook
// read back by an independent spreadsheet program (LibreOffice's headless Calc
// converting it to CSV, cells as they are shown).
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace e2e;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const std::string kType = "application/vnd.openxmlformats-officedocument.spreadsheetml.";

// The Type is the relationships namespace plus "/" and the kind, so "styles" gives
// ".../relationships/styles".
std::string relationship(const std::string &id, const std::string &kind, const std::string &target) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + kRel + "/" + kind + "\" Target=\"" + target + "\"/>";
}

// The content type is kType + kind + "+xml"; for example, "worksheet" gives the spreadsheetml
// worksheet+xml type.
std::string override(const std::string &part, const std::string &kind) {
  return "<Override PartName=\"" + part + "\" ContentType=\"" + kType + kind + "+xml\"/>";
}

// Sheets Data and Summary. Data: A1 and B1 share one text, A2 a number, B2 a
// date (format 14), C2 a formula over A2 with its cached value.
std::string workbookBytes() {
  const std::string types =
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>" +
      override("/xl/workbook.xml", "sheet.main") + override("/xl/worksheets/sheet1.xml", "worksheet") +
      override("/xl/worksheets/sheet2.xml", "worksheet") + override("/xl/sharedStrings.xml", "sharedStrings") +
      override("/xl/styles.xml", "styles") + "</Types>";
  const std::string rootRels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                               relationship("rId1", "officeDocument", "xl/workbook.xml") + "</Relationships>";
  // The sheet order here sets the listing "Data\rSummary", and each r:id must match an Id in the
  // workbook relationships below.
  const std::string workbook = "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel +
                               "\"><sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>"
                               "<sheet name=\"Summary\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>";
  const std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                           relationship("rId1", "worksheet", "worksheets/sheet1.xml") +
                           relationship("rId2", "worksheet", "worksheets/sheet2.xml") +
                           relationship("rId3", "sharedStrings", "sharedStrings.xml") +
                           relationship("rId4", "styles", "styles.xml") + "</Relationships>";
  // A1 and B1 both point at shared string 0. B2's s="1" selects the second cellXfs entry. C2's
  // cached 7 is 3.5 × 2, and once A2 becomes 10, LibreOffice shows C2 as 20.
  const std::string data = "<worksheet xmlns=\"" + kMain +
                           "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>0</v></c></row>"
                           "<row r=\"2\"><c r=\"A2\"><v>3.5</v></c><c r=\"B2\" s=\"1\"><v>40000</v></c>"
                           "<c r=\"C2\"><f>A2*2</f><v>7</v></c></row></sheetData></worksheet>";
  // Summary starts empty, so every cell written to it creates its row.
  const std::string summary = "<worksheet xmlns=\"" + kMain + "\"><sheetData/></worksheet>";
  const std::string strings = "<sst xmlns=\"" + kMain + "\" count=\"1\" uniqueCount=\"1\"><si><t>Shared</t></si></sst>";
  // The second xf, index 1, carries the number format B2 uses. The first is the default xf that
  // unstyled cells fall back to.
  const std::string styles = "<styleSheet xmlns=\"" + kMain +
                             "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
                             "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
                             "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
                             "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                             "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
                             "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                             "<xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
                             "</cellXfs></styleSheet>";
  return testing_support::makeZip({{"[Content_Types].xml", types},
                                   {"_rels/.rels", rootRels},
                                   {"xl/workbook.xml", workbook},
                                   {"xl/_rels/workbook.xml.rels", rels},
                                   {"xl/worksheets/sheet1.xml", data},
                                   {"xl/worksheets/sheet2.xml", summary},
                                   {"xl/sharedStrings.xml", strings},
                                   {"xl/styles.xml", styles}});
}

class Workbooks : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(run.session().init(1), kCurrentExtnVersion);
    folder = testFolder(run, "workbooks");
  }
  void TearDown() override {
    // QuilletDocCancel is evaluated before shutdown whatever state the test left; its result is
    // ignored.
    run.text("QuilletDocCancel");
    run.session().shutdown();
  }

  std::string fileWith(const std::string &name, const std::string &bytes) { return e2e::fileWith(folder, name, bytes); }
  std::string lastError() { return e2e::lastError(run); }

  // The lines LibreOffice converts one sheet of a saved workbook to; its own
  // profile folder keeps parallel runs apart.
  std::vector<std::string> csvOf(const std::string &xlsx, const std::string &sheet) {
    // folder is joined by plain concatenation here and below, so it must already end with a
    // separator.
    const std::string out = folder + "csv";
    std::filesystem::create_directories(out);
    // timeout 180 bounds a hung conversion. LibreOffice writes one CSV per sheet, named
    // <stem>-<sheet>.csv, which is the file read below. Its log is printed on failure.
    const std::string command =
        "timeout 180 soffice --headless --norestore -env:UserInstallation=file://" + folder +
        "lo-profile --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1'"
        " --outdir '" + out + "' '" + xlsx + "' >'" + folder + "soffice.log' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << readFile(folder + "soffice.log");
    const std::string stem = std::filesystem::path(xlsx).stem().string();
    // The line counts asserted by the tests are counts of these lines.
    return testing_support::lines(readFile(out + "/" + stem + "-" + sheet + ".csv"));
  }

  PluginRun run{quilletPlugin()};
  std::string folder;
};

TEST_F(Workbooks, WrittenValuesAppearInLibreOffice) {
  ASSERT_EQ(run.text("QuilletDocLoad(" + quoted(fileWith("book.xlsx", workbookBytes())) + ")"), "1");
  EXPECT_EQ(run.text("QuilletDocListFields"), "Data\rSummary");
  EXPECT_EQ(run.text("QuilletDocReadValue(\"a1\")"), "Shared");
  // Adding 1 gives 4.5 only if the read value is a number rather than text.
  EXPECT_EQ(run.text("QuilletDocReadValue(\"A2\") + 1"), "4.5") << "a number reaches FileMaker as a number";
  // B2's stored serial, under its date format, reaches FileMaker as a timestamp rather than as the
  // plain number.
  EXPECT_EQ(run.text("QuilletDocReadValue(\"B2\")"), "7/6/2009 0:00:00") << "a date as a timestamp at midnight";
  EXPECT_EQ(run.text("QuilletDocWriteValue(\"Summary!A1\"; Date(7; 6; 2009))"), "1");
  EXPECT_EQ(run.text("QuilletDocWriteValue(\"Summary!B1\"; Timestamp(Date(7; 6; 2009); Time(12; 0; 30)))"), "1");
  EXPECT_EQ(run.text("QuilletDocWriteValue(\"Summary!C1\"; Time(18; 45; 0))"), "1");
  EXPECT_EQ(run.text("QuilletDocWriteValue(\"Summary!D1\"; 12.50)"), "1");
  // The escaped C++ string gives the calculation \"quoted\", FileMaker's escaped quotes, so the
  // cell holds Zürich, "quoted".
  EXPECT_EQ(run.text("QuilletDocWriteValue(\"Summary!E1\"; \"Zürich, \\\"quoted\\\"\")"), "1");
  EXPECT_EQ(run.text("QuilletDocWriteValue(\"Summary!B3\"; -0.001)"), "1");
  // B1 shares string 0 with A1. Reading A1 afterwards must still give "Shared", so the write must
  // not edit the shared entry in place.
  EXPECT_EQ(run.text("QuilletDocWriteValue(\"B1\"; \"Changed\")"), "1") << "A1 points to the same text";
  EXPECT_EQ(run.text("QuilletDocWriteValue(\"A2\"; 10)"), "1") << "C2 = A2*2 is computed afresh";
  EXPECT_EQ(run.text("QuilletDocReadValue(\"A1\")"), "Shared") << "a write changes no other cell";
  EXPECT_EQ(run.text("QuilletDocReadValue(\"Summary!B1\")"), "7/6/2009 12:00:30");
  EXPECT_EQ(run.text("QuilletDocReadValue(\"Summary!C1\")"), "18:45:00") << "a time reads back as a time";
  EXPECT_EQ(run.text("QuilletDocWriteValue(\"Summary!C2\"; Time(9; 5; 30))"), "1");
  // 9:05:30 plus 30 seconds gives 9:06:00 only if the read value is a FileMaker time.
  EXPECT_EQ(run.text("QuilletDocReadValue(\"Summary!C2\") + 30"), "9:06:00") << "a time FileMaker computes with";
  const std::string saved = folder + "saved.xlsx";
  EXPECT_EQ(run.text("QuilletDocSaveFile(" + quoted(saved) + ")"), "file:" + saved);
  // A second save after another write holds both.
  EXPECT_EQ(run.text("QuilletDocWriteValue(\"Summary!A4\"; \"later\")"), "1");
  const std::string again = folder + "again.xlsx";
  EXPECT_EQ(run.text("QuilletDocSaveFile(" + quoted(again) + ")"), "file:" + again);

  // Summary is read from again.xlsx. It has four lines because A4 is the lowest cell written, and
  // row 3 holds only B3.
  const std::vector<std::string> summary = csvOf(again, "Summary");
  ASSERT_EQ(summary.size(), 4u);
  // The columns run A to E. 18:45:00 shows as 6:45 PM without seconds, 12.50 shows as 12.5, and E1
  // is quoted in CSV form with its quotes doubled.
  EXPECT_EQ(summary[0], "7/6/2009,7/6/2009 12:00:30,6:45 PM,12.5,\"Zürich, \"\"quoted\"\"\"");
  EXPECT_EQ(summary[1], ",,9:05:30 AM,,") << "seconds shown when the time has them";
  EXPECT_EQ(summary[2], ",-0.001,,,");
  EXPECT_EQ(summary[3], "later,,,,");
  // Data comes from the first save; the later write touched only Summary.
  const std::vector<std::string> data = csvOf(saved, "Data");
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(data[0], "Shared,Changed,");
  // The unqualified writes to B1 and A2 landed on Data. C2 now shows 10 × 2 = 20.
  EXPECT_EQ(data[1], "10,7/6/2009,20");
}

// The README's example on the sample workbook, as written there: the formulas
// that read the written cells are computed afresh by LibreOffice, the others
// and every other cell stay as they were.
TEST_F(Workbooks, TheSampleInvoiceFillsAsTheReadmeSays) {
  const std::string sample = std::string(FIXTURES_DIR) + "/../../docs/samples/invoice.xlsx";
  ASSERT_EQ(run.text("QuilletDocLoad(" + quoted(sample) + ")"), "1");
  EXPECT_EQ(run.text("QuilletDocListFields"), "Invoice\rLine Items");
  EXPECT_EQ(run.text("QuilletDocWriteValue(\"B3\"; \"Müller & Söhne\")"), "1");
  EXPECT_EQ(run.text("QuilletDocWriteValue(\"B4\"; Date(3; 15; 2025))"), "1");
  EXPECT_EQ(run.text("QuilletDocWriteValue(\"Line Items!C2\"; 1250)"), "1");
  EXPECT_EQ(run.text("QuilletDocReadValue(\"Line Items!A2\")"), "Design");
  // The quoted form of a sheet name with a space is accepted as well as the bare one.
  EXPECT_EQ(run.text("QuilletDocReadValue(\"'Line Items'!A3\")"), "Printing");
  EXPECT_EQ(run.text("QuilletDocReadValue(\"B4\")"), "3/15/2025 0:00:00");
  const std::string saved = folder + "invoice-filled.xlsx";
  EXPECT_EQ(run.text("QuilletDocSaveFile(" + quoted(saved) + ")"), "file:" + saved);
  const std::vector<std::string> invoice = csvOf(saved, "Invoice");
  ASSERT_EQ(invoice.size(), 9u);
  EXPECT_EQ(invoice[2], "Customer,Müller & Söhne");
  EXPECT_EQ(invoice[3], "Date,3/15/2025");
  EXPECT_EQ(invoice[4], "Due,4/14/2025");
  // Net matches the three Amounts, 1,250.00 + 650.00 + 150.00 = 2,050.00. Total matches Net plus
  // VAT, 2,050.00 + 410.00 = 2,460.00.
  EXPECT_EQ(invoice[6], "Net,\"2,050.00\"");
  EXPECT_EQ(invoice[7], "VAT,410.00");
  EXPECT_EQ(invoice[8], "Total,\"2,460.00\"");
  EXPECT_EQ(csvOf(saved, "Line Items"),
            (std::vector<std::string>{"Item,Quantity,Amount", "Design,1,\"1,250.00\"", "Printing,500,650.00",
                                      "Delivery,1,150.00"}));
}

TEST_F(Workbooks, AnOfficeXmlWorkbookNamedXlsLoadsAsAWorkbook) {
  // The file has ZIP bytes but an .xls name, and it is still opened as a workbook.
  const std::string old = fileWith("old.xls", workbookBytes());
  ASSERT_EQ(run.text("QuilletDocLoad(Container(" + quoted(old) + "))"), "1");
  EXPECT_EQ(run.text("QuilletDocListFields"), "Data\rSummary");
  EXPECT_EQ(run.text("QuilletDocReadValue(\"Data!B1\")"), "Shared");
  // An unqualified cell name addresses the Data sheet, as B1 and A2 did in the first test.
  EXPECT_EQ(run.text("QuilletDocWriteValue(\"C9\"; 1)"), "1");
  std::filesystem::create_directories(folder + "out");
  // Given a folder, the save uses the document's own file name, old.xls.
  EXPECT_EQ(run.text("QuilletDocSaveFile(" + quoted(folder + "out") + ")"), "file:" + folder + "out/old.xls")
      << "saved into a folder under its own name";
  // "PK" is the ZIP signature, so the saved file is still a ZIP package despite its .xls name.
  EXPECT_EQ(testing_support::readFile(folder + "out/old.xls").substr(0, 2), "PK");
}

TEST_F(Workbooks, MistakesReachLastError) {
  ASSERT_EQ(run.text("QuilletDocLoad(" + quoted(fileWith("book.xlsx", workbookBytes())) + ")"), "1");
  // Each call must return ERROR and leave exactly this message. "AB" has no row number and A0 has
  // row zero, and both are rejected. Substitution is refused for a workbook.
  const std::pair<std::string, std::string> cases[] = {
      {"QuilletDocReadValue(\"Sheet9!A1\")", "No such sheet: Sheet9!A1"},
      {"QuilletDocReadValue(\"AB\")", "Invalid cell name: AB"},
      {"QuilletDocWriteValue(\"A0\"; 1)", "Invalid cell name: A0"},
      {"QuilletDocSubstitute(\"a\"; \"b\")", "Replacing text is not supported for the file book.xlsx"},
  };
  for (const auto &[call, message] : cases) {
    EXPECT_EQ(run.text(call), "ERROR") << call;
    EXPECT_EQ(lastError(), message) << call;
  }
  // Bytes that are not a ZIP package fail the load with their own message.
  EXPECT_EQ(run.text("QuilletDocLoad(" + quoted(fileWith("notes.xlsx", "just some notes")) + ")"), "ERROR");
  EXPECT_EQ(lastError(), "The file notes.xlsx is not an Excel workbook: it is not a ZIP package");
  EXPECT_EQ(run.text("QuilletDocListFields"), "ERROR") << "a failed load leaves no document";
}

TEST_F(Workbooks, TextAndKeywordsOfAWorkbook) {
  const std::string book = fileWith("book.xlsx", workbookBytes());
  // The text lists cell values as stored: the shared string, then 3.5, then B2's raw serial rather
  // than a date, then C2's cached 7. The empty Summary sheet adds nothing.
  EXPECT_EQ(run.text("QuilletFileAsText(" + quoted(book) + ")"), "Shared\r3.5\r40000\r7");
  EXPECT_EQ(run.text("QuilletFileAsKeywords(" + quoted(book) + ")"), "Shared\r3.5\r40000\r7");
  // A file that is no workbook still gives its text.
  EXPECT_EQ(run.text("QuilletFileAsText(" + quoted(fileWith("broken.xlsx", "plain words")) + ")"), "plain words");
}

} // namespace
