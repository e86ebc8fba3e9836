// Lists merged row by row: every column of OURS, matched by name, in
// OURS' own form.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "ruvo_lists/errors.h"
#include "ruvo_lists/list_rows.h"
#include "ruvo_review/row_merge.h"

using namespace ruvo_review;

namespace {

MergeInput listInput(const std::string& name, const std::string& text,
                     const ruvo_lists::ListOptions& options) {
  MergeInput input;
  input.name = name;
  input.list = true;
  input.rows = std::make_shared<const ruvo_lists::ListRows>(
      ruvo_lists::ListRows::read(name, std::string(text), options));
  return input;
}

struct RowCase {
  const char* name;
  std::string base, ours, theirs;
  std::string merged;  // OURS written with the merge
  std::vector<std::string> conflicts;
  std::vector<std::string> columns = {"Tag", "Address", "Unit"};
  bool header = true;
};

class RowMergeCases : public testing::TestWithParam<RowCase> {};

TEST_P(RowMergeCases, MergeEveryColumnInOursForm) {
  const RowCase& c = GetParam();
  ruvo_lists::ListOptions options;
  options.format = ruvo_lists::ListFormat::kCsv;
  options.columns = c.columns;
  options.header = c.header;
  const MergeInput base = listInput("base.csv", c.base, options);
  const MergeInput ours = listInput("ours.csv", c.ours, options);
  const MergeInput theirs = listInput("theirs.csv", c.theirs, options);
  const RowMerge rows =
      mergeRows(base, ours, theirs, Key::kModel, Favor::kNone);
  std::vector<std::string> lines;
  for (const MergeConflict& conflict : rows.merge.conflicts)
    lines.push_back(conflict.line);
  EXPECT_EQ(lines, c.conflicts);
  std::ostringstream out;
  writeMergedRows(out, rows, ours);
  EXPECT_EQ(out.str(), c.merged);
}

INSTANTIATE_TEST_SUITE_P(
    Review, RowMergeCases,
    testing::Values(
        // Each side changed another column of one row; the rows above the
        // header, quoting, separator and line ends stay OURS'.
        RowCase{"other_columns",
                "Tag;Address;Unit;Note\r\nA;1;kW;x\r\nB;2;bar;y\r\n",
                "sep=;\r\nTag;Address;Unit;Note\r\nA;1;kW;\"x, "
                "new\"\r\nB;2;bar;y\r\n",
                "Tag;Address;Unit;Note\r\nA;1;MW;x\r\nB;2;bar;y\r\nC;3;%;z\r\n",
                "sep=;\r\nTag;Address;Unit;Note\r\nA;1;MW;\"x, "
                "new\"\r\nB;2;bar;y\r\nC;3;%;z\r\n",
                {}},
        RowCase{"clash_in_another_column",
                "Tag,Address,Unit,Note\nA,1,kW,x\n",
                "Tag,Address,Unit,Note\nA,1,kW,ours\n",
                "Tag,Address,Unit,Note\nA,1,kW,theirs\n",
                "Tag,Address,Unit,Note\nA,1,kW,ours\n",
                {"conflict: key \"A\": ours Note \"ours\" , theirs Note "
                 "\"theirs\""}},
        // Columns of one name matched occurrence by occurrence; theirs'
        // in another order.
        RowCase{"columns_by_name",
                "Tag,Note,Address,Unit,Note\nA,n1,1,kW,n2\n",
                "Tag,Note,Address,Unit,Note\nA,n1,1,kW,n2\n",
                "Note,Unit,Address,Tag,Note\nm1,kW,1,A,m2\n",
                "Tag,Note,Address,Unit,Note\nA,m1,1,kW,m2\n",
                {}},
        // A column only OURS has: empty in the others, OURS' texts kept.
        RowCase{"a_column_of_ours_only",
                "Tag,Address,Unit\nA,1,kW\n",
                "Tag,Address,Unit,Owner\nA,1,kW,anna\n",
                "Tag,Address,Unit\nA,1,MW\nB,2,%\n",
                "Tag,Address,Unit,Owner\nA,1,MW,anna\nB,2,%,\n",
                {}},
        // A column empty in every row of all three stays empty; a clash
        // of adds still says what each add holds there.
        RowCase{"a_column_empty_in_all_three",
                "Tag,Address,Unit,Note\nA,1,kW,\nB,2,bar,\n",
                "Tag,Address,Unit,Note\nA,1,MW,\nB,2,bar,\n",
                "Tag,Address,Unit,Note\nA,1,kW,\nC,3,%,\n",
                "Tag,Address,Unit,Note\nA,1,MW,\nC,3,%,\n",
                {}},
        RowCase{"adds_clash_beside_an_empty_column",
                "Tag,Address,Unit,Note\nA,1,kW,\n",
                "Tag,Address,Unit,Note\nA,1,kW,\nB,2,bar,\n",
                "Tag,Address,Unit,Note\nA,1,kW,\nB,3,bar,\n",
                "Tag,Address,Unit,Note\nA,1,kW,\nB,2,bar,\n",
                {"conflict: key \"B\": ours added DCS name \"2\", units "
                 "\"bar\", Note \"\" , theirs added DCS name \"3\", units "
                 "\"bar\", Note \"\""}},
        // Texts that unquoting changes (doubled quotes) read, compared
        // and written as texts.
        RowCase{"texts_with_doubled_quotes",
                "Tag,Address,Unit,Note\nA,1,kW,\"say \"\"hi\"\"\"\n"
                "B,2,bar,\"a \"\"b\"\"\"\nC,3,%,\"c\"\"\"\n",
                "Tag,Address,Unit,Note\nA,1,kW,\"say \"\"yo\"\"\"\n"
                "B,2,bar,\"a \"\"b\"\"\"\nC,3,%,\"c\"\"1\"\n",
                "Tag,Address,Unit,Note\nA,1,MW,\"say \"\"hi\"\"\"\n"
                "B,2,bar,\"a \"\"c\"\"\"\nC,3,%,\"c\"\"2\"\n",
                "Tag,Address,Unit,Note\nA,1,MW,\"say \"\"yo\"\"\"\n"
                "B,2,bar,\"a \"\"c\"\"\"\nC,3,%,\"c\"\"1\"\n",
                {"conflict: key \"C\": ours Note \"c\\\"1\" , theirs Note "
                 "\"c\\\"2\""}},
        // Quotes a reader takes as they come: text after the closing
        // quote (as an OPC server writes it), read as the text it is, in
        // rows that change and rows that do not.
        RowCase{"texts_after_a_closing_quote",
                "Tag,Address,Unit,Note\nA,1,kW,\"sind \"0\"\"\n"
                "B,2,bar,\"x\"\nC,3,%,\"c\"\n",
                "Tag,Address,Unit,Note\nA,1,kW,\"sind \"0\"\"\n"
                "B,2,bar,\"x\"\nC,3,%,\"c\"1\n",
                "Tag,Address,Unit,Note\nA,1,MW,\"sind \"0\"\"\n"
                "B,2,bar,\"x\"y\nC,3,%,\"c\"\n",
                "Tag,Address,Unit,Note\nA,1,MW,\"sind \"0\"\"\n"
                "B,2,bar,\"xy\"\nC,3,%,\"c\"1\n",
                {}},
        // Without a header: columns by position.
        RowCase{"no_header",
                "A,1,kW,x\n",
                "A,1,kW,y\n",
                "A,2,kW,x\n",
                "A,2,kW,y\n",
                {},
                {"1", "2", "3"},
                false}),
    [](const testing::TestParamInfo<RowCase>& info) {
      return std::string(info.param.name);
    });

TEST(RowMerge, RefusesToDropAColumn) {
  ruvo_lists::ListOptions options;
  options.format = ruvo_lists::ListFormat::kCsv;
  const MergeInput base =
      listInput("base.csv", "Model name,DCS name,Units\na,A,kW\n", options);
  const MergeInput ours =
      listInput("ours.csv", "Model name,DCS name,Units\na,A,kW\n", options);
  // An empty column that OURS took out of BASE is dropped, as OURS did,
  // and so is one without a name (a header's trailing separator)...
  const MergeInput hadNotes = listInput(
      "base.csv", "Model name,DCS name,Units,Notes\na,A,kW,\n", options);
  const MergeInput empty = listInput(
      "theirs.csv", "Model name,DCS name,Units,Notes\na,A,MW,\n", options);
  EXPECT_NO_THROW(mergeRows(hadNotes, ours, empty, Key::kModel, Favor::kNone));
  const MergeInput quotedEmpty = listInput(
      "base.csv", "Model name,DCS name,Units,Notes\na,A,kW,\"\"\n", options);
  EXPECT_NO_THROW(
      mergeRows(quotedEmpty, ours, empty, Key::kModel, Favor::kNone));
  const MergeInput unnamed =
      listInput("theirs.csv", "Model name,DCS name,Units,\na,A,MW,\n", options);
  EXPECT_NO_THROW(mergeRows(base, ours, unnamed, Key::kModel, Favor::kNone));
  // ...but one that THEIRS added is THEIRS' change, with a text or none.
  const MergeInput notes =
      listInput("theirs.csv",
                "Model name,DCS name,Units,Notes\na,A,MW,see P&ID\n", options);
  for (const MergeInput* added : {&empty, &notes}) try {
      mergeRows(base, ours, *added, Key::kModel, Favor::kNone);
      FAIL() << "merged";
    } catch (const ruvo_lists::DataError& error) {
      EXPECT_NE(
          std::string(error.what())
              .find("theirs.csv: has a column \"Notes\" that OURS (ours.csv) "
                    "has not: the merge would drop it"),
          std::string::npos)
          << error.what();
    }
  // A column that BASE fills and THEIRS dropped would be emptied.
  const MergeInput both =
      listInput("base.csv",
                "Model name,DCS name,Units,Notes\na,A,kW,see P&ID\n", options);
  const MergeInput oursToo =
      listInput("ours.csv",
                "Model name,DCS name,Units,Notes\na,A,kW,see P&ID\n", options);
  const MergeInput dropped =
      listInput("theirs.csv", "Model name,DCS name,Units\na,A,MW\n", options);
  try {
    mergeRows(both, oursToo, dropped, Key::kModel, Favor::kNone);
    FAIL() << "merged";
  } catch (const ruvo_lists::DataError& error) {
    EXPECT_NE(
        std::string(error.what())
            .find("theirs.csv: has no column \"Notes\", which BASE and OURS "
                  "have: the merge would empty it"),
        std::string::npos)
        << error.what();
  }
}

}  // namespace
