/*
 * Checks the CSV, HTML and JSON forms of a diff on texts that need care: formulas, numbers,
 * markup, control characters and bytes that are not UTF-8. report runs the whole path, from rows
 * through sourceOf and diffTags to writeDiff, and the tests search or compare the string it
 * returns.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "ruvo_lists/errors.h"
#include "ruvo_review/reports.h"
#include "tag_sources.h"

using namespace ruvo_review;

namespace {

std::string report(ReportFormat format, const TagRows& before,
                   const TagRows& after) {
  // The angle brackets let the HTML test check that source names are escaped too, not just tag
  // texts.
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
  // The quotes around x are doubled twice, once inside the formula and once for the CSV field,
  // which makes four of each. FI-1 and kW stay bare, while a lone minus gets a formula. The output
  // starts with the UTF-8 byte order mark.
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
  const std::string csv = report(ReportFormat::kCsv, {{"a", "FI-1", "kW"}},
                                 {{"a", "true", "FALSE"}});
  EXPECT_NE(csv.find(",FI-1,\"=\"\"true\"\"\"\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",kW,\"=\"\"FALSE\"\"\"\n"), std::string::npos) << csv;
}

TEST(Reports, HtmlEscapesEveryText) {
  const std::string html = report(ReportFormat::kHtml, {{"a", "FI-1", "kW"}},
                                  {{"a", "<img src=x onerror=alert(1)>", "kW"},
                                   {"b&'\"", "\x01\xFF", "kW"}});
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_NE(html.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
  EXPECT_NE(html.find("b&amp;&#39;&quot;"), std::string::npos);
  // Bytes with no printable form appear as their hex value, each in a span of its own.
  EXPECT_NE(html.find("<span class=\"esc\">\\x01</span><span "
                      "class=\"esc\">\\xFF</span>"),
            std::string::npos);
  EXPECT_NE(html.find("old&lt;1&gt;"), std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_NE(html.find("content=\"default-src 'none'; style-src "
                      "'unsafe-inline'\""),
            std::string::npos);
}

TEST(Reports, JsonGivesBytesThatAreNotUtf8InHex) {
  const std::string json = report(ReportFormat::kJson, {{"a", "FI-1", "kW"}},
                                  {{"a", "FI-1", "m\xB3/h\t"}});
  // B3 alone is not UTF-8, so new_text has U+FFFD in its place and new_text_hex gives the real
  // bytes: 6D m, B3, 2F slash, 68 h, 09 tab. old_text is valid and has no hex next to it.
  EXPECT_NE(json.find("\"old_text\": \"kW\", \"new_text\": "
                      "\"m\xEF\xBF\xBD/h\\u0009\", \"new_text_hex\": "
                      "\"6DB32F6809\""),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"version\": 1"), std::string::npos);
}

TEST(Reports, FormatNames) {
  EXPECT_EQ(reportFormatNamed("html", true), ReportFormat::kHtml);
  // The second argument decides whether html is accepted; true does not help a name that is no
  // format.
  EXPECT_THROW(reportFormatNamed("html", false), ruvo_lists::UsageError);
  EXPECT_THROW(reportFormatNamed("tsv", true), ruvo_lists::UsageError);
}

}  // namespace
