// Reading workbooks: the fixtures of three writers against the cells they
// hold, and crafted workbooks for each rule and each refusal.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ruvo_lists/errors.h"
#include "ruvo_lists/workbook.h"
#include "zip_maker.h"

using ruvo_lists::DataError;
using ruvo_lists::readWorkbook;
using ruvo_lists::SheetRow;
using ruvo_lists::WorkbookKind;
using ruvo_lists::workbookKindOf;

namespace {

// The fixtures' folder: RUVO_WORKBOOK_FIXTURES when set (CI points it at
// freshly made ones), else the committed ones.
std::string fixtureDir() {
  // A variable that is set but empty counts as not set.
  const char* dir = std::getenv("RUVO_WORKBOOK_FIXTURES");
  return dir && *dir ? dir : RUVO_WORKBOOK_DATA;
}

// A file that cannot be opened is reported with its path and read as empty. The check is EXPECT
// because gtest's fatal ASSERT cannot stand in a function that returns a value.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Rows as the fixtures' .cells.txt files write them.
std::string shown(const std::vector<SheetRow>& rows) {
  // A line is the row's number, then a tab before each cell. Tabs, line breaks and backslashes
  // within a cell are escaped, so that they cannot pass for separators: row 2 with the cells "top"
  // and "wide" is 2, tab, top, tab, wide.
  std::string out;
  for (const SheetRow& row : rows) {
    out += std::to_string(row.number);
    for (const std::string& cell : row.cells) {
      out += '\t';
      for (char c : cell)
        out += c == '\t'   ? "\\t"
               : c == '\n' ? "\\n"
               : c == '\\' ? "\\\\"
                           : std::string(1, c);
    }
    out += '\n';
  }
  return out;
}

// Tells the kind from the bytes themselves, as a caller of the library would, and keeps copies of
// the rows, since the callback gets each one by reference.
std::vector<SheetRow> read(const std::string& bytes,
                           const std::string& sheet = "") {
  std::vector<SheetRow> rows;
  readWorkbook("book", bytes, workbookKindOf(bytes), sheet,
               [&](SheetRow& row) { rows.push_back(row); });
  return rows;
}

std::string readShown(const std::string& bytes, const std::string& sheet = "") {
  return shown(read(bytes, sheet));
}

// The message readWorkbook refuses `bytes` with, or "" when it reads them.
std::string refusal(const std::string& bytes, const std::string& sheet = "") {
  // Catches DataError alone: an exception of another type goes on to gtest and fails the test
  // instead of passing for a refusal. The rows read are dropped.
  try {
    read(bytes, sheet);
  } catch (const DataError& error) {
    return error.what();
  }
  return "";
}

// Wraps rows in the XML of an .xlsx sheet. `before` goes ahead of sheetData, where a dimension
// stands, and `after` behind it, where mergeCells stands, so a reader meets merges after the rows
// they cover.
std::string sheet(const std::string& data, const std::string& before = "",
                  const std::string& after = "") {
  return "<worksheet xmlns=\"http://schemas.openxmlformats.org/"
         "spreadsheetml/2006/main\">" +
         before + "<sheetData>" + data + "</sheetData>" + after +
         "</worksheet>";
}

// The same for .ods: one table of content.xml. The name matters where a test puts two tables in
// one workbook and picks one.
std::string table(const std::string& rows, const std::string& name = "T") {
  return "<table:table table:name=\"" + name + "\">" + rows + "</table:table>";
}

}  // namespace

// A workbook and the text file listing the cells of its first sheet, both relative to
// fixtureDir().
struct Fixture {
  const char* file;
  const char* cells;
};

class WorkbookFixtures : public ::testing::TestWithParam<Fixture> {};

// Compares through shown(), so a difference appears as text. The "Notes" sheet has one listing for
// all the writers, while the first sheet has one for each fixture.
TEST_P(WorkbookFixtures, HoldTheCellsTheirWriterWasGiven) {
  const std::string bytes = slurp(fixtureDir() + "/" + GetParam().file);
  EXPECT_EQ(readShown(bytes), slurp(fixtureDir() + "/" + GetParam().cells));
  EXPECT_EQ(readShown(bytes, "Notes"),
            slurp(fixtureDir() + "/notes.cells.txt"));
  // With no sheet named, the first one is read, which is "Tags" in these fixtures.
  EXPECT_EQ(readShown(bytes, "Tags"), readShown(bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Writers, WorkbookFixtures,
    ::testing::Values(Fixture{"openpyxl.xlsx", "openpyxl.cells.txt"},
                      Fixture{"xlsxwriter.xlsx", "xlsxwriter.cells.txt"},
                      Fixture{"xlsxwriter_inline.xlsx",
                              "xlsxwriter_inline.cells.txt"},
                      Fixture{"libreoffice.xlsx", "libreoffice.cells.txt"},
                      Fixture{"libreoffice.ods", "libreoffice_ods.cells.txt"}),
    [](const auto& info) {
      // gtest takes only letters, digits and underscores in these names, so libreoffice.ods
      // becomes libreoffice_ods. The extension stays in the name, as it alone sets the two
      // LibreOffice files apart.
      std::string name = info.param.file;
      for (char& c : name)
        if (c == '.') c = '_';
      return name;
    });

// Such a cell must not pass for an empty one, or a tag would lose its text unnoticed. The whole
// message is compared, as it tells the user which cell it is and how to mend the file.
TEST(WorkbookFixture, FormulaWithoutSavedValueIsRefusedNamingTheCell) {
  EXPECT_EQ(refusal(slurp(fixtureDir() + "/openpyxl_formula.xlsx")),
            "book: cell D8 holds a formula whose value was never saved (the "
            "program that wrote the workbook does not compute formulas); "
            "open it in a spreadsheet program and save it");
}

// The name asked for differs from "Notes" in case alone, so this also holds sheet names to an
// exact match. Both formats must list their sheets in the same words.
TEST(WorkbookFixture, MissingSheetIsRefusedListingTheSheets) {
  for (const char* file : {"openpyxl.xlsx", "libreoffice.ods"})
    EXPECT_EQ(refusal(slurp(fixtureDir() + "/" + file), "notes"),
              "book: has no sheet named \"notes\" (its sheets: \"Tags\", "
              "\"Notes\")")
        << file;
}

// The kind comes from content alone, as no file name is passed. A damaged workbook must still be
// told as one, so that reading it can say it is damaged.
TEST(WorkbookKindOf, TellsWorkbooksByTheirBytes) {
  const std::string xlsx = slurp(fixtureDir() + "/openpyxl.xlsx");
  const std::string ods = slurp(fixtureDir() + "/libreoffice.ods");
  EXPECT_EQ(workbookKindOf(xlsx), WorkbookKind::kXlsx);
  EXPECT_EQ(workbookKindOf(ods), WorkbookKind::kOds);
  // Cut short, the directory at the end is gone: the local headers tell.
  EXPECT_EQ(workbookKindOf(xlsx.substr(0, xlsx.size() * 3 / 4)),
            WorkbookKind::kXlsx);
  // The workbooks made by the test helpers must be told apart too, since read() relies on it for
  // the crafted cases below.
  EXPECT_EQ(workbookKindOf(makeXlsx(sheet(""))), WorkbookKind::kXlsx);
  EXPECT_EQ(workbookKindOf(makeOds(table(""))), WorkbookKind::kOds);
  EXPECT_EQ(workbookKindOf(std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) +
                           std::string(500, '\0')),
            WorkbookKind::kXls);
  // Other ZIP archives and texts are no workbooks.
  EXPECT_EQ(workbookKindOf(makeZip({{"word/document.xml", "<w/>"}})),
            WorkbookKind::kNone);
  // A mimetype entry is not enough: it has to name a spreadsheet, and this one names a text
  // document.
  EXPECT_EQ(
      workbookKindOf(makeZip(
          {{"mimetype", "application/vnd.oasis.opendocument.text", 1, true}})),
      WorkbookKind::kNone);
  // The shortest inputs, from no bytes at all to a bare ZIP signature with nothing behind it, must
  // be answered with kNone. The explicit length 4 keeps exactly the signature's bytes.
  for (const std::string& text :
       {std::string(), std::string("PK"), std::string("PK\x03\x04", 4),
        std::string("Model name,DCS name,Units\n")})
    EXPECT_EQ(workbookKindOf(text), WorkbookKind::kNone) << text;
}

TEST(WorkbookRead, OldBinaryExcelAndOtherFilesAreRefusedSayingWhatTheyAre) {
  EXPECT_EQ(refusal(std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)),
            "book: is an old binary Excel workbook (.xls), which is not "
            "read: save it as .xlsx, .ods or CSV UTF-8");
  EXPECT_EQ(refusal("Model name\n"), "book: is not a workbook (.xlsx or .ods)");
  // The record that closes a ZIP archive takes 22 bytes when no comment follows it, so cutting 30
  // takes it off whole. The entries at the front are still there, so the answer is a damaged
  // archive and not "is not a workbook".
  std::string broken = makeXlsx(sheet(""));
  broken.resize(broken.size() - 30);
  EXPECT_NE(refusal(broken).find("book: is a damaged ZIP archive"),
            std::string::npos)
      << refusal(broken);
}

// Numbers are shown with at most 15 significant digits and without trailing zeros.
// 1234567890123456 has 16, so it is rounded to 1.23456789012346E+15, and 0.30000000000000004
// becomes 0.3.
TEST(WorkbookNumbers, ReadAsTheGeneralFormatShowsThem) {
  // Several pairs stand on either side of a switch to exponents: 1e-07 is written out but 1e-08 is
  // not, and 123456789012345 is written out but 1e+15 is not. The last one is the smallest double
  // above zero.
  const std::pair<const char*, const char*> cases[] = {
      {"101", "101"},
      {"101.0", "101"},
      {"0.5", "0.5"},
      {"-0.5", "-0.5"},
      {"1e-07", "0.0000001"},
      {"1e-08", "1E-08"},
      {"1.5E-10", "1.5E-10"},
      {"12345678901234", "12345678901234"},
      {"123456789012345", "123456789012345"},
      {"1e+15", "1E+15"},
      {"1234567890123456", "1.23456789012346E+15"},
      {"0.30000000000000004", "0.3"},
      {"0.3333333333333333", "0.333333333333333"},
      {"6666666666.666666", "6666666666.66667"},
      {"1.5e+300", "1.5E+300"},
      {"-0", "0"},
      {" 7 ", "7"},
      {"4.9e-324", "4.94065645841247E-324"},
  };
  std::string rows;
  // One workbook holds all the cases: number i goes to column A of row i + 1, so rows come back in
  // the order of the table.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    rows += "<row r=\"" + std::to_string(i + 1) + "\"><c r=\"A" +
            std::to_string(i + 1) + "\"><v>" + cases[i].first +
            "</v></c></row>";
  const std::vector<SheetRow> read1 = read(makeXlsx(sheet(rows)));
  // Fatal, because the loop below indexes the rows by case and would run past the end if one were
  // missing.
  ASSERT_EQ(read1.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(read1[i].cells.at(0), cases[i].second) << cases[i].first;

  // A decimal comma is refused, not cut to 1 or taken as text, and the message names the cell. B1
  // rather than A1 shows that the name comes from the reference.
  EXPECT_EQ(refusal(makeXlsx(sheet("<row r=\"1\"><c r=\"B1\"><v>1,5</v></c>"
                                   "</row>"))),
            "book: cell B1: a cell holds the number \"1,5\", which is not a "
            "number");
}

// Covers the two ways a cell or row gets its place: by its own r, or as the next one after its
// neighbour.
TEST(WorkbookRead, PlacesCellsAndRowsByTheirReferences) {
  // Cells without r follow the one before; rows without r too; a row of
  // no text is not handed on; the dimension's claim sizes nothing.
  const std::string data =
      "<row r=\"2\"><c r=\"C2\" t=\"inlineStr\"><is><t>c</t></is></c><c "
      "t=\"inlineStr\"><is><t>d</t></is></c></row>"
      "<row><c r=\"B3\"><v>3</v></c><c r=\"E3\" s=\"1\"/></row>"
      "<row r=\"4\"><c r=\"A4\" s=\"2\"/></row>"
      "<row r=\"1048576\"><c r=\"XFD1048576\" t=\"b\"><v>1</v></c></row>";
  // The dimension claims a billion rows. A reader that reserved room by it would run out of memory
  // here.
  const std::vector<SheetRow> rows =
      read(makeXlsx(sheet(data, "<dimension ref=\"A1:C1000000000\"/>")));
  ASSERT_EQ(rows.size(), 3u);
  // The first row starts at C2, so A and B are filled with empty texts, and the cell without r
  // lands in D.
  EXPECT_EQ(rows[0].number, 2u);
  EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"", "", "c", "d"}));
  // The row without r follows row 2 and so is row 3. E3 has a style but no value, so the row ends
  // at B.
  EXPECT_EQ(rows[1].number, 3u);
  EXPECT_EQ(rows[1].cells, (std::vector<std::string>{"", "3"}));
  // Row 4 has just a styled cell and is left out, so the third row handed on is the sheet's last.
  EXPECT_EQ(rows[2].number, 1048576u);
  // XFD is column 24 * 676 + 6 * 26 + 4 = 16384, the last one, so a single cell there makes the
  // row full width.
  EXPECT_EQ(rows[2].cells.size(), 16384u);
  EXPECT_EQ(rows[2].cells.back(), "TRUE");
}

TEST(WorkbookRead, TextsOfEveryKind) {
  // Four shared strings, 0 to 3. The runs of a rich text are joined and its phonetic text (rPh) is
  // left out. In the third, _x000D_ and _x000A_ stand for control characters, while _x005F_ is an
  // escaped underscore, so that _x005F_x0041_ reads as the literal _x0041_ and not as A.
  const std::string strings =
      "<sst><si><t>plain</t></si>"
      "<si><r><rPr><b/></rPr><t>rich </t></r><r><t xml:space=\"preserve\">"
      "text </t></r><rPh><t>ignored</t></rPh></si>"
      "<si><t>CR_x000D_LF_x000A_ and _x005F_x0041_ &amp; &#x00B5;</t></si>"
      "<si><t/></si></sst>";
  // One cell for each type: shared strings by index, inline runs, and formulas, of which the saved
  // value is read and not the formula. An error gives its text, a boolean 0 gives FALSE and a date
  // keeps its ISO text. D1 holds an empty text between filled cells and must keep its place.
  const std::string data =
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" "
      "t=\"s\"><v>1</v></c><c r=\"C1\" t=\"s\"><v>2</v></c>"
      "<c r=\"D1\" t=\"s\"><v>3</v></c>"
      "<c r=\"E1\" t=\"inlineStr\"><is><r><t>in</t></r><r><t>line</t></r>"
      "</is></c>"
      "<c r=\"F1\" t=\"str\"><f>A1&amp;\"!\"</f><v>plain!</v></c>"
      "<c r=\"G1\"><f>1+1</f><v>2</v></c>"
      "<c r=\"H1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"
      "<c r=\"I1\" t=\"b\"><v>0</v></c>"
      "<c r=\"J1\" t=\"d\"><v>2024-03-01T00:00:00</v></c></row>";
  const std::vector<SheetRow> rows = read(makeXlsx(sheet(data), strings));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(
      rows[0].cells,
      (std::vector<std::string>{
          "plain", "rich text ", "CR\rLF\n and _x0041_ & \xC2\xB5", "",
          "inline", "plain!", "2", "#DIV/0!", "FALSE", "2024-03-01T00:00:00"}));
}

TEST(WorkbookRead, MergedCellsShowTheirTopLeftValueInEveryCell) {
  // Row 3 is not in the file at all: the merge A2:A4 still covers it. The
  // merge C6:D6 starts in a row that holds nothing, so it shows nothing.
  const std::string data =
      "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>top</t></is></c>"
      "<c r=\"B2\" t=\"inlineStr\"><is><t>wide</t></is></c></row>"
      "<row r=\"4\"><c r=\"B4\"><v>4</v></c></row>";
  // One merge runs down, one across and one is empty. B2:D2 shares row 2 with the start of A2:A4,
  // so one row takes values from two ranges.
  const std::string merges =
      "<mergeCells count=\"3\"><mergeCell ref=\"A2:A4\"/><mergeCell "
      "ref=\"B2:D2\"/><mergeCell ref=\"C6:D6\"/></mergeCells>";
  // Row 4 gets A from the merge and B from its own cell. Row 3 has nothing beyond A, so it ends
  // there.
  EXPECT_EQ(readShown(makeXlsx(sheet(data, "", merges))),
            "2\ttop\twide\twide\twide\n3\ttop\n4\ttop\t4\n");
  // Below the last row of the file too.
  EXPECT_EQ(readShown(makeXlsx(
                sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", "",
                      "<mergeCells><mergeCell ref=\"A1:B2\"/></mergeCells>"))),
            "1\t1\t1\n2\t1\t1\n");
}

// Merges come after the rows in the file and in no promised order, so the result must not depend
// on how they are listed.
TEST(WorkbookRead, MergedRangesInAnyOrderShowTheSame) {
  std::string data, topDown, bottomUp;
  // The odd rows 1 to 39 hold their own number in A and C. Each is merged with the row below, A
  // together with B and C by itself, so 40 ranges fill rows 1 to 40 across three columns.
  for (int row = 1; row <= 40; row += 2) {
    const std::string r = std::to_string(row);
    data += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + r +
            "</v></c><c r=\"C" + r + "\"><v>" + r + "</v></c></row>";
    const std::string ranges =
        "<mergeCell ref=\"A" + r + ":B" + std::to_string(row + 1) +
        "\"/><mergeCell ref=\"C" + r + ":C" + std::to_string(row + 1) + "\"/>";
    topDown += ranges;
    // Putting each pair in front lists the same ranges from the last row up to the first.
    bottomUp.insert(0, ranges);
  }
  const std::string expected = readShown(
      makeXlsx(sheet(data, "", "<mergeCells>" + topDown + "</mergeCells>")));
  // Checks the first three rows, 8 characters each, against known text. Without this, two readings
  // that were wrong in the same way would still agree.
  EXPECT_EQ(expected.substr(0, 24), "1\t1\t1\t1\n2\t1\t1\t1\n3\t3\t3\t3\n");
  EXPECT_EQ(readShown(makeXlsx(
                sheet(data, "", "<mergeCells>" + bottomUp + "</mergeCells>"))),
            expected);
}

// Covers what .ods writes differently: spaces, tabs and line breaks as elements, several
// paragraphs in a cell, and repeat counts in place of copies.
TEST(WorkbookRead, OdsCellsRowsRepeatsAndTexts) {
  // The first cell joins its paragraphs with a line break and leaves out the comment attached to
  // it. Numbers, booleans and percentages come from the stored value, so 50% reads as 0.5, but the
  // date comes from the text shown. The 16000 empty cells at the end of the row add nothing.
  const std::string rows =
      "<table:table-row><table:table-cell office:value-type=\"string\">"
      "<text:p>a<text:s text:c=\"3\"/>b<text:tab/>c<text:line-break/>"
      "<text:span>d</text:span></text:p><text:p>second</text:p>"
      "<office:annotation><text:p>a comment</text:p></office:annotation>"
      "</table:table-cell>"
      "<table:table-cell table:number-columns-repeated=\"2\"/>"
      "<table:table-cell office:value-type=\"float\" office:value=\"1e-7\">"
      "<text:p>1E-07</text:p></table:table-cell>"
      "<table:table-cell office:value-type=\"boolean\" "
      "office:boolean-value=\"true\"><text:p>TRUE</text:p></table:table-cell>"
      "<table:table-cell office:value-type=\"percentage\" "
      "office:value=\"0.5\"><text:p>50%</text:p></table:table-cell>"
      "<table:table-cell office:value-type=\"date\" "
      "office:date-value=\"2024-03-01\"><text:p>03/01/24</text:p>"
      "</table:table-cell>"
      "<table:table-cell table:number-columns-repeated=\"16000\"/>"
      "</table:table-row>"
      "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell "
      "table:number-columns-repeated=\"2\" office:value-type=\"float\" "
      "office:value=\"7\"/></table:table-row>"
      "<table:table-row table:number-rows-repeated=\"1000000\">"
      "<table:table-cell table:number-columns-repeated=\"16384\"/>"
      "</table:table-row>"
      "<table:table-row><table:table-cell><text:p>last</text:p>"
      "</table:table-cell></table:table-row>"
      "<table:table-row table:number-rows-repeated=\"1000000000\">"
      "<table:table-cell table:number-columns-repeated=\"1000000000\"/>"
      "</table:table-row>";
  // Row 1 and the two rows of 7 are followed by 1000000 empty rows, 4 to 1000003, which are
  // counted but not handed on, so "last" is row 1000004. The billion empty rows after it run past
  // the sheet and are let be, as they hold no text. Asking for "Second" shows that the table
  // before it is passed over.
  EXPECT_EQ(
      readShown(makeOds(table("", "First") + table(rows, "Second")), "Second"),
      "1\ta   b\\tc\\nd\\nsecond\t\t\t0.0000001\tTRUE\t0.5\t03/01/24\n"
      "2\t7\t7\n3\t7\t7\n1000004\tlast\n");
}

TEST(WorkbookRead, OdsMergesShowTheirTopLeftValue) {
  // The span makes m cover A1:B2. The covered cell still takes up column B, which puts x in C. Row
  // 2 consists of covered cells alone and is handed on because of the merge.
  const std::string rows =
      "<table:table-row><table:table-cell table:number-columns-spanned=\"2\" "
      "table:number-rows-spanned=\"2\"><text:p>m</text:p></table:table-cell>"
      "<table:covered-table-cell/><table:table-cell><text:p>x</text:p>"
      "</table:table-cell></table:table-row>"
      "<table:table-row><table:covered-table-cell "
      "table:number-columns-repeated=\"2\"/></table:table-row>";
  EXPECT_EQ(readShown(makeOds(table(rows))), "1\tm\tm\tx\n2\tm\tm\n");
}

// One workbook that must be refused. `make` is a plain function pointer, so the lambdas given for
// it cannot capture anything.
struct Hostile {
  const char* what;
  std::string (*make)();  // makes the workbook when the case runs
  const char* message;    // what the refusal says after "book: "
};

class HostileWorkbooks : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileWorkbooks, AreRefusedWithAClearMessage) {
  // Compares the start of the message, so a case may leave out the end of a long one. A workbook
  // that is read gives an empty message and fails as well.
  const std::string message = refusal(GetParam().make());
  EXPECT_EQ(message.rfind(std::string("book: ") + GetParam().message, 0), 0u)
      << message;
}

namespace {

// Expanded, lol3 would be 8 * 10 * 3 = 240 letters, which is harmless. So it is the declaration
// that has to bring the refusal, not the size of the text.
const char kLaughs[] =
    "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
    "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
    "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">"
    "]><worksheet><sheetData><row><c t=\"inlineStr\"><is><t>&lol3;</t></is>"
    "</c></row></sheetData></worksheet>";
// The entity points at a file of the machine. The same refusal is expected as for an entity
// defined inline, so the case does not depend on what that file holds.
const char kExternal[] =
    "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY e SYSTEM "
    "\"file:///etc/passwd\">]><worksheet><sheetData><row><c "
    "t=\"inlineStr\"><is><t>&e;</t></is></c></row></sheetData></worksheet>";
const char kDeclared[] =
    "declares a document type, which a workbook never "
    "needs; refused";

// The entry's name and the relationship's target are separate arguments, so that a case can make
// the workbook point somewhere other than the sheet it holds.
std::string withSheetEntry(const std::string& name, const std::string& target) {
  return makeZip(
      {{"xl/workbook.xml",
        "<workbook><sheets><sheet name=\"S\" r:id=\"rId1\" xmlns:r=\"r\"/>"
        "</sheets></workbook>"},
       {"xl/_rels/workbook.xml.rels",
        "<Relationships><Relationship Id=\"rId1\" Target=\"" + target +
            "\"/></Relationships>"},
       {name, sheet("")}});
}

// A sheet whose XML is `repeat` copies of `unit` inside sheetData.
std::string bigSheet(const std::string& unit, std::uint64_t repeat,
                     std::uint64_t claimed = 0) {
  // The unit and its count go to makeZip as they are, so no text of the full size is built here.
  // 65536 spaces 1024 times are 64 MiB, below the 512 MiB limit, which leaves the compression
  // ratio to refuse them; 9600 times are 600 MiB, past it. `claimed` lets the archive tell a size
  // other than the true one.
  return makeZip({{"xl/workbook.xml",
                   "<workbook><sheets><sheet name=\"S\" r:id=\"rId1\" "
                   "xmlns:r=\"r\"/></sheets></workbook>"},
                  {"xl/_rels/workbook.xml.rels",
                   "<Relationships><Relationship Id=\"rId1\" "
                   "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
                  {"xl/worksheets/sheet1.xml", unit, repeat, false, claimed}});
}

// The workbooks are made inside the lambdas, so building this list costs little even for the large
// ones. The first text of a case becomes its test name, and gtest needs those to differ after
// punctuation and spaces have become underscores.
std::vector<Hostile> hostileCases() {
  return {
      {"billion laughs", [] { return makeXlsx(kLaughs); },
       "has an entry "
       "\"xl/worksheets/sheet1.xml\" that declares a document type"},
      {"external entity", [] { return makeXlsx(kExternal); },
       "has an entry "
       "\"xl/worksheets/sheet1.xml\" that declares a document type"},
      {"doctype in shared strings",
       [] {
         // This document type declares no entity at all, and no cell uses a shared string. The
         // declaration alone is enough.
         return makeXlsx(sheet(""), std::string("<!DOCTYPE sst []><sst/>"));
       },
       "has an entry \"xl/sharedStrings.xml\" that declares a document type"},
      {"column past XFD",
       [] {
         // XFE is column 16385, the first one outside.
         return makeXlsx(
             sheet("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"));
       },
       "the cell reference \"XFE1\" lies outside a sheet (columns A to XFD, "
       "rows 1 to 1048576)"},
      {"row past 1048576",
       [] {
         // The row has no number of its own, so it is the cell's reference, one row too far, that
         // has to be caught.
         return makeXlsx(sheet("<row><c r=\"XFD1048577\"><v>1</v></c></row>"));
       },
       "the cell reference \"XFD1048577\" lies outside a sheet"},
      {"row element past 1048576",
       [] { return makeXlsx(sheet("<row r=\"99999999999999999999\"/>")); },
       "has a row numbered 99999999999999999999, outside a sheet"},
      {"row element without a number after row 1048576",
       [] { return makeXlsx(sheet("<row r=\"1048576\"/><row/>")); },
       "has a row after row 1048576, the sheet's last, outside a sheet"},
      {"a cell before the first row",
       [] {
         // The stray cell has no row to belong to. The well-formed row after it must not make up
         // for that.
         return makeXlsx(sheet("<c><v>1</v></c><row><c><v>2</v></c></row>"));
       },
       "has a cell outside any row of its sheet (<c> not within <row>)"},
      {"a row within a row",
       [] {
         // The inner row opens while row 1 is still being read, so its cells could be taken for
         // either row.
         return makeXlsx(
             sheet("<row><c><v>1</v></c><row><c><v>2</v></c>"
                   "</row></row>"));
       },
       "has a row within row 1 (<row> inside <row>)"},
      {"cell past XFD without a reference",
       [] {
         // The second cell has no reference and takes the next column, 16385. Counting on must be
         // held to the same limit as a written reference.
         return makeXlsx(
             sheet("<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c><v>2</v>"
                   "</c></row>"));
       },
       "has a cell after column XFD in row 1"},
      {"no reference at all",
       [] {
         // Digits without a column letter name no cell, which is a different fault from naming one
         // outside the sheet.
         return makeXlsx(sheet("<row r=\"1\"><c r=\"11\"><v>1</v></c></row>"));
       },
       "the cell reference \"11\" is not a cell reference"},
      {"rows out of order",
       [] {
         // Rows are handed on as they are read, so a row that goes back cannot be put in its place
         // any more.
         return makeXlsx(
             sheet("<row r=\"5\"><c r=\"A5\"><v>1</v></c></row><row "
                   "r=\"2\"><c r=\"A2\"><v>1</v></c></row>"));
       },
       "has row 2 after row 5; rows must be in order"},
      {"shared string out of range",
       [] {
         // Indexes count from 0, so with one shared string 0 is the sole valid index.
         return makeXlsx(
             sheet("<row r=\"1\"><c r=\"B1\" t=\"s\"><v>7</v></c></row>"),
             "<sst><si><t>only</t></si></sst>");
       },
       "cell B1 names shared string 7, but the workbook has 1"},
      {"a merge past the sheet",
       [] {
         // The sheet has no rows, so the range itself has to be checked. Its end lies one row too
         // far.
         return makeXlsx(sheet("", "",
                               "<mergeCells><mergeCell ref=\"A1:A1048577\"/>"
                               "</mergeCells>"));
       },
       "the cell reference \"A1048577\" lies outside a sheet"},
      {"a merge of every cell",
       [] {
         // Both corners lie inside the sheet, so the total has to stop it: 16384 * 1048576 is
         // about 17 billion cells against a limit of 4194304.
         return makeXlsx(sheet("", "",
                               "<mergeCells><mergeCell ref=\"A1:XFD1048576\"/>"
                               "</mergeCells>"));
       },
       "has merged ranges covering more than 4194304 cells; refused"},
      {"an entry named with ..",
       [] {
         // xl/workbook.xml is there so that the archive is told as .xlsx. Nothing refers to the
         // other entry; its name is enough for the refusal.
         return makeZip({{"xl/workbook.xml", "<workbook/>"},
                         {"xl/../../evil.xml", "<x/>"}});
       },
       "holds an entry named \"xl/../../evil.xml\", outside the workbook"},
      {"an absolute entry name",
       [] {
         return makeZip(
             {{"xl/workbook.xml", "<workbook/>"}, {"/etc/passwd", "x"}});
       },
       "holds an entry named \"/etc/passwd\", outside the workbook"},
      {"a relationship outside the package",
       [] {
         // The sheet's entry is in its usual place and just the target leads out: two steps up
         // from xl/ is above the archive's root.
         return withSheetEntry("xl/worksheets/sheet1.xml", "../../etc/passwd");
       },
       "names the entry \"../../etc/passwd\", outside the workbook"},
      {"nested too deep",
       [] {
         return makeXlsx(sheet([] {
           std::string deep;
           // worksheet and sheetData are two levels already, so the 255th of these is the 257th
           // level. The limit is passed before the missing end tags can matter.
           for (int i = 0; i < 300; ++i) deep += "<is>";
           return deep;
         }()));
       },
       "has an entry \"xl/worksheets/sheet1.xml\" with elements nested more "
       "than 256 deep"},
      {"a cell of more than 1 MiB",
       [] {
         // One byte more than 1 MiB, so the limit itself is pinned and not just its size.
         return makeXlsx(
             sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" +
                   std::string((1 << 20) + 1, 'x') + "</t></is></c></row>"));
       },
       "has a text of more than 1 MiB in one cell"},
      {"a shared string of more than 1 MiB",
       [] {
         // The same limit for a shared string. No cell uses this one, so it has to be refused
         // while the strings are read.
         return makeXlsx(sheet(""), "<sst><si><t>" +
                                        std::string((1 << 20) + 1, 'x') +
                                        "</t></si></sst>");
       },
       "has a shared string of more than 1 MiB"},
      {"a start tag of 17 MiB",
       [] {
         // Letters that do not repeat, so that it is no ZIP bomb as well.
         std::string value(17u << 20, 'a');
         // A fixed start gives the same letters on each run. Unsigned arithmetic wraps, which this
         // generator relies on, and the shift drops the low bits, which repeat soonest. The first
         // step gives 1103527590, shifted 16838, and 16838 % 26 = 16, the letter q.
         std::uint32_t state = 1;
         for (char& c : value) {
           state = state * 1103515245u + 12345u;
           c = static_cast<char>('a' + (state >> 16) % 26);
         }
         // The value is an attribute, so the whole 17 MiB belongs to one start tag, which a parser
         // has to hold in one piece.
         return makeXlsx(sheet("<row r=\"1\" x=\"" + value + "\"/>"));
       },
       "has an entry \"xl/worksheets/sheet1.xml\" with a single XML token of "
       "more than 16 MiB"},
      {"a formula string type unknown",
       [] {
         // An unknown type is refused and not read as a number, although the value 1 would pass
         // for one.
         return makeXlsx(
             sheet("<row r=\"1\"><c r=\"A1\" t=\"zz\"><v>1</v></c></row>"));
       },
       "cell A1 has the unknown type \"zz\""},
      {"ZIP bomb, sizes told",
       [] { return bigSheet(std::string(1 << 16, ' '), 1024); },
       "has an entry \"xl/worksheets/sheet1.xml\" that inflates to more than "
       "1000 times its compressed size; refused as a ZIP bomb"},
      {"ZIP bomb, sizes hidden",
       [] { return bigSheet(std::string(1 << 16, ' '), 1024, 100); },
       "has an entry \"xl/worksheets/sheet1.xml\" that inflates to more than "
       "1000 times its compressed size; refused as a ZIP bomb"},
      {"ZIP entry claiming past 512 MiB",
       [] { return bigSheet("<row/>", 1, 600u << 20); },
       "has an entry \"xl/worksheets/sheet1.xml\" that inflates past 512 MiB"},
      {"ZIP entry inflating past 512 MiB",
       [] { return bigSheet(std::string(1 << 16, ' '), 9600, 100); },
       "has an entry \"xl/worksheets/sheet1.xml\" that inflates past 512 MiB"},
      {"ods: a row of text repeated past the sheet",
       [] {
         // The row holds text, so its repeats count as real rows, unlike the empty ones at the end
         // of a sheet.
         return makeOds(
             table("<table:table-row table:number-rows-repeated="
                   "\"1000000000\"><table:table-cell><text:p>x</text:p>"
                   "</table:table-cell></table:table-row>"));
       },
       "has a row past row 1048576, outside a sheet"},
      {"ods: text after a billion empty rows",
       [] {
         // Empty rows past the end are allowed on their own, but they still move the count on: the
         // text after them would be in row 1000000001.
         return makeOds(
             table("<table:table-row table:number-rows-repeated="
                   "\"1000000000\"><table:table-cell/></table:table-row>"
                   "<table:table-row><table:table-cell><text:p>x</text:p>"
                   "</table:table-cell></table:table-row>"));
       },
       "has a row past row 1048576, outside a sheet"},
      {"ods: a cell of text repeated past XFD",
       [] {
         // 20000 repeats starting from A pass the 16384 columns. With empty cells the same count
         // would add nothing.
         return makeOds(
             table("<table:table-row><table:table-cell "
                   "table:number-columns-repeated=\"20000\"><text:p>x"
                   "</text:p></table:table-cell></table:table-row>"));
       },
       "cell A1 lies past column XFD, outside a sheet"},
      {"ods: repeats past any real sheet",
       [] {
         // 1000000 rows and 16000 columns each fit in a sheet, so neither of those limits applies.
         // Their product, 16 billion cells, is what passes 67108864.
         return makeOds(
             table("<table:table-row table:number-rows-repeated="
                   "\"1000000\"><table:table-cell "
                   "table:number-columns-repeated=\"16000\"><text:p>x"
                   "</text:p></table:table-cell></table:table-row>"));
       },
       "repeats its cells more than 67108864 times"},
      {"ods: a billion spaces",
       [] {
         // A few bytes of XML ask for a billion spaces, so the count must be held against the
         // limit on a cell's text and not the size of the element.
         return makeOds(
             table("<table:table-row><table:table-cell><text:p><text:s "
                   "text:c=\"1000000000\"/></text:p></table:table-cell>"
                   "</table:table-row>"));
       },
       "cell A1 holds more than 1 MiB of text"},
      // A repeat is a positive count: 0 repeats nothing, and is no row.
      {"ods: a row repeated 0 times",
       [] {
         return makeOds(
             table("<table:table-row table:number-rows-repeated=\"0\">"
                   "<table:table-cell><text:p>x</text:p></table:table-cell>"
                   "</table:table-row>"));
       },
       "holds the row repeat count \"0\", which is not a count"},
      {"ods: a cell repeated 0 times",
       [] {
         // The same rule for the count of a cell. The message names the column count, so the two
         // attributes cannot be mixed up.
         return makeOds(
             table("<table:table-row><table:table-cell "
                   "table:number-columns-repeated=\"0\"><text:p>x</text:p>"
                   "</table:table-cell></table:table-row>"));
       },
       "holds the column repeat count \"0\", which is not a count"},
      {"ods: a cell spanning 0 columns down 2 rows",
       [] {
         // The span of 2 rows is valid, so the refusal must come from the column span. A range 0
         // columns wide would have no top left cell to show.
         return makeOds(
             table("<table:table-row><table:table-cell "
                   "table:number-columns-spanned=\"0\" "
                   "table:number-rows-spanned=\"2\"><text:p>x</text:p>"
                   "</table:table-cell></table:table-row>"));
       },
       "holds the column span \"0\", which is not a count"},
      {"ods: a doctype", [] { return makeOds(std::string("<!DOCTYPE x []>")); },
       "has an entry \"content.xml\" that is not well-formed XML"},
      {"ods: no table", [] { return makeOds(""); }, "holds no sheet"}};
}

}  // namespace

// The list is built when the tests are registered, and each workbook when its case runs.
INSTANTIATE_TEST_SUITE_P(Cases, HostileWorkbooks,
                         ::testing::ValuesIn(hostileCases()),
                         [](const auto& info) {
                           std::string name;
                           // Letters and digits are kept and the rest becomes an underscore, so
                           // "ods: no table" gives ods__no_table. The cast is needed because
                           // isalnum is undefined for a negative char.
                           for (const char* c = info.param.what; *c; ++c)
                             name +=
                                 std::isalnum(static_cast<unsigned char>(*c))
                                     ? *c
                                     : '_';
                           return name;
                         });
