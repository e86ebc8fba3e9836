/*
 * Builds small and large tag lists in memory, compares or lints them, and checks the text, CSV,
 * HTML and JSON that the report writers produce. Rows become a TagSource through sourceOf,
 * diffTags or lintTags turns sources into a result, and the writer gets that result together with
 * the sources it came from. Helpers run this path and return the output as one string, which the
 * tests search, count in or split into lines. The checks cover escaping for each format,
 * characters that would not be seen, and the folding of long reports. Tests share no state, so
 * they can run in any order.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "ruvo_lists/errors.h"
#include "ruvo_review/reports.h"
#include "ruvo_review/shown_text.h"
#include "tag_sources.h"

using namespace ruvo_review;

namespace {

// Names the old list with angle brackets, so an HTML report made through this overload also has
// markup in a file name to escape. The tags are matched by model name and the writer's default
// options apply.
std::string report(ReportFormat format, const TagRows& before,
                   const TagRows& after) {
  ruvo_lists::TagSource old = sourceOf("old<1>", before);
  ruvo_lists::TagSource now = sourceOf("new", after);
  const DiffResult diff = diffTags(old, now, Key::kModel);
  std::ostringstream out;
  writeDiff(out, format, diff, old, now);
  return out.str();
}

// A spreadsheet would run or convert these; the CSV writes them as a
// formula that shows the text.
TEST(Reports, CsvKeepsFormulaAndNumberLikeTextsAsText) {
  const std::string csv =
      report(ReportFormat::kCsv, {{"a", "FI-1", "kW"}},
             {{"a", "=HYPERLINK(\"x\")", "-"}, {"00123", "@SUM(1)", "+5"}});
  // A cell written as "=""00123""" is read as the formula ="00123", which shows the text with its
  // zeros. A quote inside the text is doubled once for the formula and once more for the CSV, so
  // each quote around x comes out as four. The added tag has no old index and no old text, and its
  // lines come before those of the changed tag.
  EXPECT_EQ(csv,
            "\xEF\xBB\xBF"
            "kind,key,old index,new index,field,old text,new text\n"
            "added,\"=\"\"00123\"\"\",,1,DCS name,,\"=\"\"@SUM(1)\"\"\"\n"
            "added,\"=\"\"00123\"\"\",,1,units,,\"=\"\"+5\"\"\"\n"
            "changed,a,0,0,DCS name,FI-1,"
            "\"=\"\"=HYPERLINK(\"\"\"\"x\"\"\"\")\"\"\"\n"
            "changed,a,0,0,units,kW,\"=\"\"-\"\"\"\n");
}

TEST(Reports, CsvKeepsTruthWordsAsText) {
  // A bare true or FALSE would become a truth value in a spreadsheet. One word is in small letters
  // and one in capitals, so the check must not depend on case.
  const std::string csv = report(ReportFormat::kCsv, {{"a", "FI-1", "kW"}},
                                 {{"a", "true", "FALSE"}});
  EXPECT_NE(csv.find(",FI-1,\"=\"\"true\"\"\"\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",kW,\"=\"\"FALSE\"\"\"\n"), std::string::npos) << csv;
}

TEST(Reports, HtmlEscapesEveryText) {
  // The changed DCS name carries markup, the added tag's model name has the characters that matter
  // in text and attributes, and its DCS name is a control byte followed by a byte that is not
  // UTF-8.
  const std::string html = report(ReportFormat::kHtml, {{"a", "FI-1", "kW"}},
                                  {{"a", "<img src=x onerror=alert(1)>", "kW"},
                                   {"b&'\"", "\x01\xFF", "kW"}});
  // Finding the escaped form further down is not enough, since the same text could also be written
  // raw in another place of the page.
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_NE(html.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
  EXPECT_NE(html.find("b&amp;&#39;&quot;"), std::string::npos);
  EXPECT_NE(html.find("<span class=\"esc\">\\x01</span><span "
                      "class=\"esc\">\\xFF</span>"),
            std::string::npos);
  EXPECT_NE(html.find("old&lt;1&gt;"), std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);
  // The page's own policy is a second barrier: it lets nothing load and allows inline styles,
  // which the page needs for its look, but no script.
  EXPECT_NE(html.find("content=\"default-src 'none'; style-src "
                      "'unsafe-inline'\""),
            std::string::npos);
}

TEST(Reports, JsonGivesBytesThatAreNotUtf8InHex) {
  const std::string json = report(ReportFormat::kJson, {{"a", "FI-1", "kW"}},
                                  {{"a", "FI-1", "m\xB3/h\t"}});
  // The byte B3 is not valid UTF-8 here, so new_text holds U+FFFD (EF BF BD) in its place and the
  // hex field keeps the real bytes: 6D for m, B3, 2F for the slash, 68 for h and 09 for the tab.
  // The old text is valid and is followed directly by new_text, with no hex field of its own.
  EXPECT_NE(json.find("\"old_text\": \"kW\", \"new_text\": "
                      "\"m\xEF\xBF\xBD/h\\u0009\", \"new_text_hex\": "
                      "\"6DB32F6809\""),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"version\": 1"), std::string::npos);
}

// For tests that choose the file names or the options themselves. The caller keeps the sources, so
// one pair can be reported in several formats.
std::string report(ReportFormat format, ruvo_lists::TagSource& old,
                   ruvo_lists::TagSource& now, const ReportOptions& options) {
  const DiffResult diff = diffTags(old, now, Key::kModel);
  std::ostringstream out;
  writeDiff(out, format, diff, old, now, options);
  return out.str();
}

// Counts the places where part begins. The search resumes one character after each hit, so
// overlapping hits count too: "aa" is found twice in "aaa".
std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + 1))
    ++n;
  return n;
}

TEST(ShownText, InvisibleCharactersAreThoseOfNoGlyph) {
  struct Case {
    char32_t c;
    bool hidden;
  };
  // The values sit at the edges of the hidden ranges: 0x9F is the last hidden control and 0xA0,
  // the no-break space, is not hidden. 0x7F does not count as invisible, although the spreadsheet
  // CSV still escapes it. The first entry names Case so that the type of the braced list can be
  // deduced.
  for (const Case& c : {Case{0x7F, false},
                        {0x80, true},
                        {0x9F, true},
                        {0xA0, false},
                        {0xAD, true},
                        {0x200A, false},
                        {0x200B, true},
                        {0x200F, true},
                        {0x2010, false},
                        {0x2028, true},
                        {0x202E, true},
                        {0x202F, false},
                        {0x2066, true},
                        {0x2069, true},
                        {0xFEFF, true},
                        {0xFFFD, false},
                        {0xE0001, true},
                        {0xE007F, true},
                        {0xE0080, false}})
    EXPECT_EQ(invisible(c.c), c.hidden) << std::hex << c.c;
  // C2 85 is U+0085 in UTF-8 and gets four hex digits; F3 A0 80 81 is U+E0001, too large for four,
  // and gets the form with eight. The ordinary spaces stay.
  EXPECT_EQ(quoted("\u202E101-CIF \u200B\xC2\x85 \xF3\xA0\x80\x81"),
            "\"\\u202E101-CIF \\u200B\\u0085 \\U000E0001\"");
}

// U+202E reverses what follows it: every report shows it instead.
TEST(Reports, InvisibleCharactersAreShownInEveryReport) {
  ruvo_lists::TagSource old = sourceOf("old", {{"a", "FIC-101", "kW"}});
  ruvo_lists::TagSource now =
      sourceOf("new", {{"a", "\u202E101-CIF", "\xF3\xA0\x80\x81kW"}});
  const ReportOptions defaults;
  EXPECT_NE(report(ReportFormat::kText, old, now, defaults)
                .find("DCS name \"FIC-101\" \u2192 \"\\u202E101-CIF\""),
            std::string::npos);
  const std::string html = report(ReportFormat::kHtml, old, now, defaults);
  EXPECT_NE(html.find("<ins><span class=\"esc\">\\u202E</span>101-CIF</ins>"),
            std::string::npos);
  // The raw character must be gone from the whole page, not just from the cell checked above.
  EXPECT_EQ(html.find("\u202E"), std::string::npos);
  const std::string csv = report(ReportFormat::kCsv, old, now, defaults);
  EXPECT_NE(csv.find(",FIC-101,\"=\"\"\\u202E101-CIF\"\"\"\n"),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find(",kW,\"=\"\"\\U000E0001kW\"\"\"\n"), std::string::npos)
      << csv;
  const std::string json = report(ReportFormat::kJson, old, now, defaults);
  EXPECT_NE(json.find("\"new_text\": \"\\u202E101-CIF\""), std::string::npos);
  // JSON escapes hold 16 bits, so U+E0001 is written as a surrogate pair. Less 0x10000 it is
  // 0xD0001, whose upper bits give DB40 and whose lower ten give DC01.
  EXPECT_NE(json.find("\"new_text\": \"\\uDB40\\uDC01kW\""), std::string::npos);
  // The plain CSV is for scripts: the texts as they are.
  ReportOptions plain;
  plain.plain = true;
  EXPECT_NE(report(ReportFormat::kCsv, old, now, plain)
                .find(",FIC-101,\u202E101-CIF\n"),
            std::string::npos);
}

// A file's name stays on its line and shows what it holds, backslashes as
// they are (a Windows path keeps its look).
TEST(Reports, TheTextReportShowsAFileNamesControlsAndInvisibleCharacters) {
  // The name holds a real line break and U+202E beside its backslashes. The key "a" is there twice
  // so that the report also writes its note on repeated keys, a second place where the file name
  // appears.
  ruvo_lists::TagSource old = sourceOf("C:\\plant\\a\nb\u202E.csv",
                                       {{"a", "A", "kW"}, {"a", "A", "kW"}});
  ruvo_lists::TagSource now =
      sourceOf("new", {{"a", "B", "kW"}, {"a", "A", "kW"}});
  const std::string text =
      report(ReportFormat::kText, old, now, ReportOptions());
  // The match runs from the line break before the name to the colon after it, which shows that the
  // summary stays on one line. The backslashes of the path are not doubled.
  EXPECT_NE(text.find("\nC:\\plant\\a\\nb\\u202E.csv \u2192 new: "),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(" in C:\\plant\\a\\nb\\u202E.csv and "),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("\u202E"), std::string::npos) << text;

  std::ostringstream lint;
  // The second "a" is a duplicate model name, which gives the lint report a finding at index 1 to
  // print after the file name.
  writeLintText(lint, lintTags(old), old, ReportOptions());
  EXPECT_NE(lint.str().find("C:\\plant\\a\\nb\\u202E.csv: index 1: "),
            std::string::npos)
      << lint.str();
  EXPECT_EQ(lint.str().find("\u202E"), std::string::npos) << lint.str();
  // The report has line breaks of its own at the ends of its lines, so the search is for the break
  // together with its neighbours in the name.
  EXPECT_EQ(lint.str().find("a\nb"), std::string::npos) << lint.str();
}

// A file's name is shown as a text is, in the page's title too, where no
// markup is read: the title shows the escape, not a <span>.
TEST(Reports, TheHtmlTitleShowsAnInvisibleCharacterOfANameWithoutMarkup) {
  ruvo_lists::TagSource old = sourceOf("x\u202Eabc.csv", {{"a", "A", "kW"}});
  ruvo_lists::TagSource now = sourceOf("new<1>", {{"a", "B", "kW"}});
  const std::string html =
      report(ReportFormat::kHtml, old, now, ReportOptions());
  // A title element holds text alone, so a span in it would be shown as typed. Angle brackets of
  // the name are still escaped there.
  EXPECT_NE(html.find("<title>Tag changes: x\\u202Eabc.csv \u2192 "
                      "new&lt;1&gt;</title>"),
            std::string::npos)
      << html.substr(0, 400);
  // In the body the same name does get the span around its escape.
  EXPECT_NE(html.find("<b id=\"old-name\">x<span class=\"esc\">\\u202E</span>"
                      "abc.csv</b>"),
            std::string::npos);
}

// A spreadsheet shows an escape or a bell as nothing at all, so the CSV for
// one writes such a control as the text report does; a tab and a line
// break a cell shows.
TEST(Reports, ControlCharactersAreEscapesInTheSpreadsheetCsv) {
  ruvo_lists::TagSource old = sourceOf("old", {{"a", "FIC-101", "kW"}});
  ruvo_lists::TagSource now = sourceOf(
      "new", {{"a", "FIC\x1B-101", "k\x07W\x7F"}, {"b", "x\ty\nz", ""}});
  const std::string csv = report(ReportFormat::kCsv, old, now, ReportOptions());
  EXPECT_NE(csv.find(",FIC-101,FIC\\x1B-101\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",kW,k\\x07W\\x7F\n"), std::string::npos) << csv;
  // The tab and the line break are kept as they are, and the quotes hold the broken line together
  // as one cell.
  EXPECT_NE(csv.find(",,\"x\ty\nz\"\n"), std::string::npos) << csv;
  EXPECT_EQ(csv.find('\x1B'), std::string::npos) << csv;
  ReportOptions plain;
  plain.plain = true;
  // Without the spreadsheet form the escape byte itself is written, so a script reads back exactly
  // what the list holds.
  EXPECT_NE(report(ReportFormat::kCsv, old, now, plain)
                .find(",FIC-101,FIC\x1B-101\n"),
            std::string::npos);
}

TEST(Reports, PlainCsvWritesTextsAsTheyAre) {
  ReportOptions plain;
  plain.plain = true;
  ruvo_lists::TagSource old = sourceOf("old", {{"a", "FI-1", "kW"}});
  ruvo_lists::TagSource now =
      sourceOf("new", {{"a", "=1+1", "00123"}, {"b,c", "say \"hi\"", ""}});
  // There is no byte order mark and no formula around =1+1 or 00123. Quotes appear just where CSV
  // needs them, around the comma and the doubled quotes. The added tag's empty units still get a
  // line, with both texts empty.
  EXPECT_EQ(report(ReportFormat::kCsv, old, now, plain),
            "kind,key,old index,new index,field,old text,new text\n"
            "added,\"b,c\",,1,DCS name,,\"say \"\"hi\"\"\"\n"
            "added,\"b,c\",,1,units,,\n"
            "changed,a,0,0,DCS name,FI-1,=1+1\n"
            "changed,a,0,0,units,kW,00123\n");
}

// A plant's list of 19,486 tags with 9 changes: each change with a few
// rows around it, the rest folded, every change linked from the top.
TEST(Reports, HtmlFoldsTheUnchangedTags) {
  TagRows rows;
  for (int k = 0; k < 19486; ++k)
    rows.push_back({"unit1.area" + std::to_string(k / 100) + ".tag" +
                        std::to_string(k) + ".value",
                    "FIC-" + std::to_string(100000 + k) + ".PV", "m3/h"});
  TagRows changed = rows;
  for (int k : {10, 2000, 2001, 5000, 9000, 12000, 15000})
    changed[static_cast<std::size_t>(k)][2] = "kg/h";
  // The removal follows the edits above, which lie at lower indexes and so keep their places; the
  // tags after 17000 move up by one. Seven changed tags, this removed one and the one added next
  // make the nine changes.
  changed.erase(changed.begin() + 17000);
  changed.push_back({"unit9.new.value", "FIC-999999.PV", "bar"});
  ruvo_lists::TagSource old = sourceOf("old", rows);
  ruvo_lists::TagSource now = sourceOf("new", changed);
  const ReportOptions defaults;
  const std::string html = report(ReportFormat::kHtml, old, now, defaults);
  // The texts of these rows alone come to more than 700,000 characters, so a page that listed them
  // all could not stay under this limit of 204,800 bytes.
  EXPECT_LT(html.size(), 200u * 1024) << html.size();
  EXPECT_EQ(countOf(html, "<a href=\"#change-"), 9u);
  for (int n = 1; n <= 9; ++n)
    EXPECT_EQ(countOf(html, "<tr id=\"change-" + std::to_string(n) + "\""), 1u)
        << n;
  // A run before the first change, between each two apart, after the last.
  EXPECT_EQ(countOf(html, "<tr class=\"fold\""), 8u);
  // The change at 10 keeps rows 11 to 13 in view and the one at 2000 keeps 1997 to 1999, which
  // leaves 14 to 1996: 1996 - 14 + 1 = 1983.
  EXPECT_NE(html.find("1,983 unchanged tags not shown (new index 14 to 1996)"),
            std::string::npos);
  // Three unchanged rows on either side of each of the 9 changes, but
  // 2000 and 2001 are neighbours, and the added tag is the last.
  EXPECT_EQ(countOf(html, "<tr><td class=\"mark\""), 9u * 6 - 6 - 3);

  ReportOptions none;
  // With no context asked for, a change stands without any unchanged row beside it.
  none.context = 0;
  EXPECT_EQ(countOf(report(ReportFormat::kHtml, old, now, none),
                    "<tr><td class=\"mark\""),
            0u);
  ReportOptions all;
  all.allRows = true;
  const std::string whole = report(ReportFormat::kHtml, old, now, all);
  EXPECT_EQ(countOf(whole, "<tr class=\"fold\""), 0u);
  // The new list has 19486 tags again after one removal and one addition. Seven of them changed
  // and one is new, so the other 19478 are unchanged; the removed tag is not among them.
  EXPECT_EQ(countOf(whole, "<tr><td class=\"mark\""), 19486u - 8);
}

// Splits at line breaks and drops them. A break at the very end adds no empty line, so the size of
// the result is the number of lines in the report.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string lintText(const TagRows& rows, const ReportOptions& options) {
  ruvo_lists::TagSource source = sourceOf("plant.tags", rows);
  const LintResult lint = lintTags(source);
  std::ostringstream out;
  writeLintText(out, lint, source, options);
  return out.str();
}

// A list without units (19,486 tags, each "Unknown") floods no terminal:
// its first five findings and a line that counts the rest; a kind of few
// is shown whole, and --all shows every one.
TEST(Reports, LintTextFoldsAKindOfManyFindings) {
  TagRows rows;
  for (int k = 0; k < 19486; ++k)
    rows.push_back(
        {"tag" + std::to_string(k), "FIC-" + std::to_string(k), "Unknown"});
  // Tags 700 and 900 take the model names of tags 3 and 4. This adds two findings of another kind,
  // each reported at the later tag of its pair.
  rows[700][0] = rows[3][0];
  rows[900][0] = rows[4][0];
  const std::vector<std::string> lines = linesOf(lintText(rows, {}));
  // Five examples, two duplicates, the line that counts the rest and the summary make nine. This
  // has to be an ASSERT, because the checks below index into the lines and would read past the end
  // of a shorter report.
  ASSERT_EQ(lines.size(), 5u + 2 + 1 + 1) << lintText(rows, {});
  for (std::size_t k = 0; k < 5; ++k)
    EXPECT_EQ(lines[k], "plant.tags: index " + std::to_string(k) +
                            ": the units are still \"Unknown\"");
  // A search backwards from position 0 can match only at the start, so this checks how the line
  // begins and leaves its ending open.
  EXPECT_EQ(lines[5].rfind("plant.tags: index 700: duplicate model name", 0),
            0u);
  EXPECT_EQ(lines[6].rfind("plant.tags: index 900: duplicate model name", 0),
            0u);
  // Of the 19486 findings on units five were shown, which leaves 19481. The line comes after the
  // duplicates, not straight after its own examples.
  EXPECT_EQ(lines[7],
            "plant.tags: 19481 more unknown-units findings not shown (--all "
            "shows every finding, as --format csv and json do)");
  EXPECT_EQ(lines[8],
            "plant.tags: 19488 findings in 19486 tags: 2 "
            "duplicate-model-name, 19486 unknown-units");

  ReportOptions all;
  all.allFindings = true;
  // Each of the 19486 + 2 findings has its line, followed by the summary, and no line counts a
  // rest.
  EXPECT_EQ(linesOf(lintText(rows, all)).size(), 19488u + 1);
  ReportOptions quiet;
  quiet.quiet = true;
  EXPECT_EQ(linesOf(lintText(rows, quiet)), std::vector<std::string>{lines[8]});

  // Up to kFindingsShownWhole findings of a kind are all shown.
  for (const std::size_t count :
       {kFindingsShownWhole, kFindingsShownWhole + 1}) {
    // The repeated names first occur at index 700, so a slice from the start has one finding for
    // each tag as long as it is no longer than 700. Raising kFindingsShownWhole beyond that would
    // upset the counts here.
    const TagRows few(rows.begin(),
                      rows.begin() + static_cast<std::ptrdiff_t>(count));
    // One finding over the limit folds the kind to its examples and the line for the rest; at the
    // limit each finding is shown. The summary is the one line added in the check below.
    const std::size_t shown =
        count > kFindingsShownWhole ? kFindingExamples + 1 : count;
    EXPECT_EQ(linesOf(lintText(few, {})).size(), shown + 1) << count;
  }
}

// Two identical lists of a PLC's 30,212 device comments, thousands of
// them repeated: one note for every repeated key, then the summary.
TEST(Reports, DiffTextOfRepeatedKeysIsOneNote) {
  TagRows rows;
  // The names start again after 27000 tags, so "comment 0" to "comment 3211" occur twice: 30212 -
  // 27000 = 3212. The note names three of them and counts the other 3209.
  for (int k = 0; k < 30212; ++k)
    rows.push_back({"comment " + std::to_string(k % 27000),
                    "X" + std::to_string(k), "Unknown"});
  ruvo_lists::TagSource old = sourceOf("old.csv", rows);
  ruvo_lists::TagSource now = sourceOf("new.csv", rows);
  const std::vector<std::string> lines =
      linesOf(report(ReportFormat::kText, old, now, {}));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "note: 3212 model names are there more than once; their tags "
            "are matched in order: \"comment 0\" (2 in old.csv, 2 in "
            "new.csv), \"comment 1\" (2 in old.csv, 2 in new.csv), \"comment "
            "2\" (2 in old.csv, 2 in new.csv) and 3209 more");
  EXPECT_EQ(lines[1], "old.csv \u2192 new.csv: the same 30212 tags");
  ReportOptions quiet;
  quiet.quiet = true;
  // Quiet drops the note as well and leaves the summary.
  EXPECT_EQ(linesOf(report(ReportFormat::kText, old, now, quiet)),
            std::vector<std::string>{lines[1]});
}

// A column's name is the list's text: the CSV quotes it and keeps a
// spreadsheet from running it, the text report quotes one that would
// read as its own punctuation.
TEST(Reports, OtherColumnsAreNamedAsTheListNamesThem) {
  ruvo_lists::TagSource old = sourceOf("old", {{"a", "FI-1", "kW"}});
  ruvo_lists::TagSource now = sourceOf("new", {{"a", "FI-1", "kW"}});
  // The lists are equal, so the comparison finds nothing and the test adds its own changes. Their
  // field is kNone, and the name to print comes from column.
  DiffResult diff = diffTags(old, now, Key::kModel);
  for (const char* column : {"Rate, ms", "=cmd|' /C calc'!A0", "Note"}) {
    Change change{ChangeKind::kChanged, "a", 0, 0, TagField::kNone, "1", "x"};
    change.column = column;
    diff.changes.push_back(change);
  }
  // The summary counts tags, not changed texts: the three changes belong to one tag, which is then
  // no longer unchanged. It is set by hand to agree with the changes added above.
  diff.summary.changed = 1;
  diff.summary.unchanged = 0;
  std::ostringstream csv, plain, text;
  writeDiffCsv(csv, diff);
  ReportOptions plainCsv;
  plainCsv.plain = true;
  writeDiffCsv(plain, diff, plainCsv);
  writeDiffText(text, diff, old, now);
  // A comma in a column's name needs plain CSV quotes, while a leading equals sign needs the
  // formula form as well. The old text 1 looks like a number and is wrapped too; x is left bare.
  EXPECT_EQ(
      linesOf(csv.str()),
      (std::vector<std::string>{
          "\xEF\xBB\xBFkind,key,old index,new index,field,old text,new "
          "text",
          "changed,a,0,0,\"Rate, ms\",\"=\"\"1\"\"\",x",
          "changed,a,0,0,\"=\"\"=cmd|' /C calc'!A0\"\"\",\"=\"\"1\"\"\",x",
          "changed,a,0,0,Note,\"=\"\"1\"\"\",x"}));
  EXPECT_EQ(linesOf(plain.str())[1], "changed,a,0,0,\"Rate, ms\",1,x");
  EXPECT_EQ(linesOf(plain.str())[2], "changed,a,0,0,=cmd|' /C calc'!A0,1,x");
  // The three changes of one tag share a line, parted by semicolons. The name with a comma is
  // quoted so that it cannot be taken for part of the list; the one with an equals sign stays
  // bare, since no formula is run in this report.
  EXPECT_EQ(linesOf(text.str())[0],
            "changed \"a\" (index 0): \"Rate, ms\" \"1\" \u2192 \"x\"; "
            "=cmd|' /C calc'!A0 \"1\" \u2192 \"x\"; Note \"1\" \u2192 \"x\"");
}

// The second argument says whether HTML may be chosen: the same name is accepted with true and
// refused with false. An unknown name is refused even with true.
TEST(Reports, FormatNames) {
  EXPECT_EQ(reportFormatNamed("html", true), ReportFormat::kHtml);
  EXPECT_THROW(reportFormatNamed("html", false), ruvo_lists::UsageError);
  EXPECT_THROW(reportFormatNamed("tsv", true), ruvo_lists::UsageError);
}

}  // namespace
