// The texts export warns a spreadsheet would change, and the warning.
// (tests/tool/spreadsheet_hazards_test.py checks them against LibreOffice.)
#include "ruvo_lists/spreadsheet_hazards.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using ruvo_lists::SpreadsheetHazard;

// Checks how a single text is classed by what a spreadsheet would do to it, then the warning built
// from those classes over a whole tag array. The first test runs a table of texts through the
// classifier. The second goes through two helpers: tagsOf turns rows of literals into an array,
// and warning passes that array first to the search for hazards and then, with the findings, to
// the function that words them. The same array must go to both steps, since the message is worded
// from the findings and the tags together.
TEST(SpreadsheetHazards, EachKindOfChangeAndTheTextsKept) {
  // Many entries are pairs on either side of an edge: "0.0000001" is kept while "0.00000001" is a
  // number shown otherwise, 15 digits are kept while 16 are not, "TRUE" is kept while "true"
  // changes, and "+1" is a number while "+A1" is a formula. Moving a rule should move the matching
  // pair.
  const struct {
    const char* text;
    SpreadsheetHazard hazard;
  } cases[] = {
      {"=1+1", SpreadsheetHazard::kFormula},
      {"-abc", SpreadsheetHazard::kFormula},
      {"+A1", SpreadsheetHazard::kFormula},
      {"@SUM(1)", SpreadsheetHazard::kFormula},
      {"80.0", SpreadsheetHazard::kNumber},
      {"0012", SpreadsheetHazard::kNumber},
      {"1E3", SpreadsheetHazard::kNumber},
      {"+1", SpreadsheetHazard::kNumber},
      {" 12", SpreadsheetHazard::kNumber},
      {"1,000", SpreadsheetHazard::kNumber},
      {"(5)", SpreadsheetHazard::kNumber},
      {"-$5", SpreadsheetHazard::kNumber},
      {"50%", SpreadsheetHazard::kNumber},
      {"-0", SpreadsheetHazard::kNumber},
      {"0.00000001", SpreadsheetHazard::kNumber},
      {"1234567890123456", SpreadsheetHazard::kNumber},
      {"2024-01-02", SpreadsheetHazard::kDateOrTime},
      {"2024-01-02T12:30:00", SpreadsheetHazard::kDateOrTime},
      {"1/2", SpreadsheetHazard::kDateOrTime},
      {"3-4", SpreadsheetHazard::kDateOrTime},
      {"12:30", SpreadsheetHazard::kDateOrTime},
      {"2 PM", SpreadsheetHazard::kDateOrTime},
      {"Jan 1", SpreadsheetHazard::kDateOrTime},
      {"1-Jan-2024", SpreadsheetHazard::kDateOrTime},
      {"true", SpreadsheetHazard::kTruth},
      {"False", SpreadsheetHazard::kTruth},
      {"a\rb", SpreadsheetHazard::kCarriageReturn},
      {"\xC2\xB0"
       "C",
       SpreadsheetHazard::kEncoding},
      // Kept: shown as written, or no number, date or formula at all.
      {"", SpreadsheetHazard::kNone},
      {"80", SpreadsheetHazard::kNone},
      {"-1", SpreadsheetHazard::kNone},
      {"0.5", SpreadsheetHazard::kNone},
      {"0.0000001", SpreadsheetHazard::kNone},
      {"123456789012345", SpreadsheetHazard::kNone},
      {"TRUE", SpreadsheetHazard::kNone},
      {"FIC-101", SpreadsheetHazard::kNone},
      {"101-CIF", SpreadsheetHazard::kNone},
      {"m3/h", SpreadsheetHazard::kNone},
      {"-", SpreadsheetHazard::kNone},
      {"%", SpreadsheetHazard::kNone},
      {"1,5", SpreadsheetHazard::kNone},
      {"1 2", SpreadsheetHazard::kNone},
      {"1.2.3", SpreadsheetHazard::kNone},
      {"Mar", SpreadsheetHazard::kNone},
      {"May Day", SpreadsheetHazard::kNone},
      {"a\nb", SpreadsheetHazard::kNone},
  };
  // The second argument says whether non-ASCII text would be misread. It is true here so that the
  // degree sign counts as a hazard; the other classes are expected whatever that text's encoding.
  for (const auto& c : cases) {
    EXPECT_EQ(ruvo_lists::spreadsheetHazard(c.text, true), c.hazard)
        << '"' << c.text << '"';
    // With a byte-order mark, or in a single-byte encoding, a spreadsheet
    // reads non-ASCII text as it is.
    if (c.hazard == SpreadsheetHazard::kEncoding) {
      EXPECT_EQ(ruvo_lists::spreadsheetHazard(c.text, false),
                SpreadsheetHazard::kNone);
    }
  }
}

namespace {

// Each row is model name, DCS name, units, and its position becomes the index the warning prints.
// The count is set first because the loop fills tags by index.
OvTagArray tagsOf(const std::vector<std::array<const char*, 3>>& texts) {
  OvTagArray tags;
  tags.SetTagCount(static_cast<int>(texts.size()));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    OvTag& tag = tags[static_cast<int>(i)];
    tag.SetModelName(texts[i][0]);
    tag.SetDCSName(texts[i][1]);
    tag.SetUnits(texts[i][2]);
  }
  return tags;
}

// The examples argument limits how many findings are spelled out, not how many are counted; the
// remainder appears as "and N more".
std::string warning(OvTagArray& tags, const ruvo_lists::ListWriting& writing,
                    std::size_t examples = 5) {
  return ruvo_lists::spreadsheetWarning(
      ruvo_lists::findSpreadsheetHazards(tags, writing, examples), tags,
      "out.csv");
}

}  // namespace

// Four tags of three fields make the 12 texts. Five would change: both units with non-ASCII
// characters, "=1+1", "80.0" and the date used as a model name. With three examples the date and
// the last units are left to "and 2 more", yet the 2 that --bom would keep are counted over all
// five, one shown and one not.
TEST(SpreadsheetHazards, TheWarningCountsShowsTheFirstAndSaysHowToKeepThem) {
  OvTagArray tags = tagsOf({{"feed.flow", "FI-102", "m\xC2\xB3/h"},
                            {"pump.a", "=1+1", "80.0"},
                            {"2024-01-02", "PI-7", "bar"},
                            {"valve", "XV-1", "\xC2\xB5S/cm"}});
  ruvo_lists::ListWriting csv;
  EXPECT_EQ(warning(tags, csv, 3),
            "out.csv: a spreadsheet opening this CSV the usual way would "
            "alter 5 of 12 texts (import reads them all back as written):\n"
            "  index 0 (\"feed.flow\"): the units \"m\xC2\xB3/h\" would read "
            "as other characters (UTF-8 without a byte-order mark reads as "
            "Windows-1252)\n"
            "  index 1 (\"pump.a\"): the DCS name \"=1+1\" would run as a "
            "formula\n"
            "  index 1 (\"pump.a\"): the units \"80.0\" would read as a "
            "number, shown otherwise\n"
            "  and 2 more\n"
            "  to keep them: write a workbook (-o NAME.xlsx), which keeps "
            "every text; --bom keeps the 2 that only want a byte-order mark; "
            "or have the spreadsheet import every column as Text\n");

  // The byte-order mark settles the two non-ASCII units, leaving 3 of 12, and the advice to use
  // --bom goes away with them. Zero examples still gives the count and the advice, with "and 3
  // more" standing for all of the findings.
  ruvo_lists::ListWriting bom;
  bom.bom = true;
  EXPECT_EQ(warning(tags, bom, 0),
            "out.csv: a spreadsheet opening this CSV the usual way would "
            "alter 3 of 12 texts (import reads them all back as written):\n"
            "  and 3 more\n"
            "  to keep them: write a workbook (-o NAME.xlsx), which keeps "
            "every text; or have the spreadsheet import every column as "
            "Text\n");

  // A workbook keeps every text; a tab-separated list is opened through
  // the spreadsheet's import dialog; nothing to warn of.
  for (ruvo_lists::ListFormat format :
       {ruvo_lists::ListFormat::kXlsx, ruvo_lists::ListFormat::kTsv}) {
    // Uses the same tags that gave five findings as CSV, so the empty result comes from the format
    // and not from harmless texts.
    ruvo_lists::ListWriting other;
    other.format = format;
    EXPECT_EQ(warning(tags, other), "");
  }
  // With no findings the CSV warning is an empty string, not a message counting 0 of 3.
  OvTagArray plain = tagsOf({{"feed.flow", "FI-102", "m3/h"}});
  EXPECT_EQ(warning(plain, csv), "");
}
