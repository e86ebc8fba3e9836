// The header, column and row rules over rows as a workbook gives them:
// placed by row number, named by column letters, short rows padded, cells
// of spaces kept as texts.
#include "row_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

namespace {

using ruvo_lists::DataError;
using ruvo_lists::Field;
using ruvo_lists::ListOptions;
using ruvo_lists::ListPlace;
using ruvo_lists::RowRules;
using ruvo_lists::RowSource;

struct Row {
  // The sheet's own number, counted from 1. Numbers may jump where the sheet has no row.
  std::size_t number;
  std::vector<std::string> cells;
};

using Tag = std::tuple<std::string, std::string, std::string>;

// The settings of a workbook source: refusals speak of rows, cells of spaces count as text, and a
// row that ends early is filled up with empty cells.
RowSource sheet() {
  RowSource source;
  source.unit = ListPlace::kRow;
  source.spacesBlank = false;
  source.shortRowsPadded = true;
  return source;
}

// The tags the rules take from `rows`; a refusal is thrown.
std::vector<Tag> tagsOf(const std::vector<Row>& rows,
                        const ListOptions& options,
                        const RowSource& source = sheet()) {
  const std::string name = "plant.xlsx";
  RowRules rules(name, options, source);
  std::vector<Tag> tags;
  std::vector<Field> fields;
  std::array<const Field*, 3> tag{};
  for (const Row& row : rows) {
    fields.clear();
    for (const std::string& cell : row.cells)
      fields.push_back(
          Field{cell.c_str(), cell.size(), false, cell.size(), false});
    if (rules.row(fields, row.number, row.number - 1, tag))
      tags.emplace_back(std::string(tag[0]->text, tag[0]->size),
                        std::string(tag[1]->text, tag[1]->size),
                        std::string(tag[2]->text, tag[2]->size));
  }
  rules.end();
  return tags;
}

// The columns are given in the order model name, DCS name, units, whatever their order in the
// sheet.
ListOptions withColumns(std::vector<std::string> columns) {
  ListOptions options;
  options.columns = std::move(columns);
  return options;
}

// Row 3 is left out, so row numbers and positions in this vector differ from there on.
const std::vector<Row> kExport = {
    {1, {"Tag", "Description", "EngUnits", "Area"}},
    {2,
     {"TI-101.PV", "feed.temperature",
      "\xC2\xB0"
      "C",
      "Feed"}},
    {4, {"FI-102.PV", "feed.flow"}},  // a short row, after a missing one
    {5, {"  ", " ", "\t"}},           // spaces are a workbook's texts
    {6, {"", "", "", "a note"}},      // no tag, whatever else it holds
};

// All three spellings mean columns B, A and C; names match in either case and numbers count from
// 1. Row 4 gets empty units from the padding, row 5 stays a tag made of spaces, and row 6 gives
// none although its column D holds text. That text is not refused, because the header names column
// D.
TEST(SheetRows, ColumnsByNameNumberOrLetterGiveTheSameTags) {
  const std::vector<Tag> expected = {{"feed.temperature", "TI-101.PV",
                                      "\xC2\xB0"
                                      "C"},
                                     {"feed.flow", "FI-102.PV", ""},
                                     {" ", "  ", "\t"}};
  for (const std::vector<std::string>& columns :
       std::vector<std::vector<std::string>>{{"Description", "Tag", "EngUnits"},
                                             {"description", "A", "3"},
                                             {"B", "1", "C"}})
    EXPECT_EQ(tagsOf(kExport, withColumns(columns)), expected)
        << columns[0] << "," << columns[1] << "," << columns[2];
}

// Each refusal: the rows, the options, the message, the row and column.
struct Refusal {
  const char* what;
  std::vector<Row> rows;
  ListOptions options;
  std::string message;
  std::size_t row;
  // Counted from 1, so E is 5; 0 when the refusal concerns the row and no single cell.
  std::size_t column;
};

TEST(SheetRows, RefusalsNameTheRowAndTheColumnsLetter) {
  // In the first case the empty cell in D passes and the text in E is refused. In the second, "tag
  // " equals "Tag", as case and the space at its end do not count. In the third, the header is in
  // sheet row 5, so the advice is to skip 5 - 1 = 4 rows, although just one row stands above it in
  // the data. A header in row 21 is no longer sought, so the message gives the general advice
  // instead.
  const std::vector<Refusal> refusals = {
      {"a cell past the header",
       {{1, {"Model name", "DCS name", "Units"}},
        {3, {"a", "b", "c", "", "x"}}},
       {},
       "plant.xlsx: row 3: column E holds \"x\", past the header's last "
       "column (C); its text would be lost",
       3,
       5},
      {"a name the header repeats",
       {{1, {"Tag", "Description", "EngUnits", "tag "}}},
       withColumns({"Description", "Tag", "EngUnits"}),
       "plant.xlsx: row 1: the header names the column \"Tag\" twice "
       "(columns A and D): rename one of them",
       1,
       0},
      {"a header below a title, in rows numbered as the sheet has them",
       {{2, {"Plant export"}}, {5, {"Model name", "DCS name", "Units"}}},
       {},
       "plant.xlsx: row 2: the first row is no header naming \"Model name\", "
       "\"DCS name\" and \"Units\" (it holds \"Plant export\"); row 5 holds "
       "the header: give --skip-rows 4",
       2,
       0},
      {"a header too far below to be sought",
       {{1, {"Plant export"}}, {21, {"Model name", "DCS name", "Units"}}},
       {},
       "plant.xlsx: row 1: the first row is no header naming \"Model name\", "
       "\"DCS name\" and \"Units\" (it holds \"Plant export\"): give "
       "--columns MODEL,DCS,UNITS (header names, numbers from 1 or letters), "
       "or --no-header if the list has no header",
       1,
       0},
      {"a column past the header",
       {{1, {"Tag", "Description"}}},
       withColumns({"B", "A", "C"}),
       "plant.xlsx: row 1: the header has 2 columns, and --columns names "
       "column C (it holds \"Tag\", \"Description\"): give --columns "
       "MODEL,DCS,UNITS (header names, numbers from 1 or letters), or "
       "--no-header if the list has no header",
       1,
       0},
  };
  for (const Refusal& refusal : refusals) {
    try {
      // The tags are dropped, as every case has to throw. Arriving at the next line is the
      // failure.
      tagsOf(refusal.rows, refusal.options);
      ADD_FAILURE() << refusal.what << ": read";
    } catch (const DataError& error) {
      EXPECT_EQ(error.what(), refusal.message) << refusal.what;
      EXPECT_EQ(error.file(), "plant.xlsx");
      EXPECT_EQ(error.place().unit, ListPlace::kRow);
      EXPECT_EQ(error.place().line, refusal.row) << refusal.what;
      EXPECT_EQ(error.place().column, refusal.column) << refusal.what;
    }
  }
}

TEST(SheetRows, SkippedRowsCountBySheetRowNumber) {
  ListOptions options;
  // Skips sheet rows 1 and 2, although row 1 is missing. Counting the rows supplied instead would
  // drop rows 2 and 3 and take row 4 for the header.
  options.skipRows = 2;
  // Row 2 would be a header; row 3 is, being the first past the two.
  const std::vector<Row> rows = {{2, {"Model name", "DCS name", "Units"}},
                                 {3, {"Units", "Model name", "DCS name"}},
                                 {4, {"%", "level", "LI-2.PV"}}};
  EXPECT_EQ(tagsOf(rows, options),
            (std::vector<Tag>{{"level", "LI-2.PV", "%"}}));
}

// Without a header, the columns --columns names are read and the others
// let be, as a header's other columns are; without --columns a text past
// the first three would be lost, and is refused.
TEST(SheetRows, WithoutHeaderTheColumnsNamedAreReadAndNoOthers) {
  ListOptions options = withColumns({"C", "1", "C"});
  options.header = false;
  EXPECT_EQ(tagsOf({{1, {"a", "", "c"}}}, options),
            (std::vector<Tag>{{"c", "a", "c"}}));
  EXPECT_EQ(tagsOf({{1, {"a", "", "c", "d"}}}, options),
            (std::vector<Tag>{{"c", "a", "c"}}));
  ListOptions plain;
  plain.header = false;
  try {
    tagsOf({{1, {"a", "", "c", "d"}}}, plain);
    ADD_FAILURE() << "read";
  } catch (const DataError& error) {
    EXPECT_STREQ(error.what(),
                 "plant.xlsx: row 1: column D holds \"d\", past the last "
                 "column read (C); its text would be lost");
  }
}

// A text list's row of unquoted spaces and tabs is blank; a quoted cell
// makes it a tag.
TEST(TextRows, RowsOfSpacesAndTabsAreBlankUnlessQuoted) {
  // Passing true makes unquoted spaces and tabs count as blank, as in a text list.
  auto blank = [](std::vector<Field> cells) {
    return ruvo_lists::isBlankRow(cells, true);
  };
  EXPECT_TRUE(blank({{" ", 1, false}, {" ", 1, false}}));
  EXPECT_TRUE(blank({{"  ", 2, false}, {"\t", 1, false}, {"", 0, false}}));
  EXPECT_FALSE(blank({{" ", 1, true}, {" ", 1, false}}));
  EXPECT_FALSE(blank({{" x", 2, false}}));
  // With false, as for a workbook, a single space is text and the row is not blank.
  EXPECT_FALSE(ruvo_lists::isBlankRow({{" ", 1, false}}, false));
}

}  // namespace
