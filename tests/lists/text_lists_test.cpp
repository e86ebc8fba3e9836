// Text lists read whole: separators named or found, "sep=" lines, and the
// line numbers that every part of the reader gives alike.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "ruvo_lists/errors.h"
#include "ruvo_lists/tag_list.h"

namespace {

using ruvo_lists::DataError;
using ruvo_lists::Encoding;
using ruvo_lists::ListFormat;
using ruvo_lists::ListOptions;
using Records = std::vector<std::tuple<std::string, std::string, std::string>>;

// Runs the whole reader on bytes in memory and copies each tag's texts out before the list goes
// away. The order is model name, DCS name, units; a refusal passes through to the caller.
Records read(const std::string& bytes, const ListOptions& options) {
  ruvo_lists::TagList list =
      ruvo_lists::readTagList("list.csv", std::string(bytes), options, true);
  Records records;
  for (int i = 0; i < list.tags.GetTagCount(); ++i)
    records.emplace_back(list.tags[i].GetModelName(), list.tags[i].GetDCSName(),
                         list.tags[i].GetUnits());
  return records;
}

ListOptions csv() {
  ListOptions options;
  options.format = ListFormat::kCsv;
  return options;
}

// Every case has to give the same single record, so a wrong separator shows up as a different
// record or as a refusal.
TEST(TextLists, TheSeparatorIsNamedOrFound) {
  const Records one = {{"a", "b", "c"}};
  struct Case {
    const char* what;
    std::string bytes;
    ListOptions options;
  };
  ListOptions pipes = csv();
  pipes.delimiter = '|';
  // Tabs are this format's own separator, yet its case below holds commas.
  ListOptions tsv;
  tsv.format = ListFormat::kTsv;
  // The skipped title "Export; 2026" holds a semicolon itself; the separator has to fit the header
  // under it.
  ListOptions titled = csv();
  titled.skipRows = 1;
  const std::vector<Case> cases = {
      {"sep= and LF", "sep=;\nModel name;DCS name;Units\na;b;c\n", csv()},
      {"sep= and a lone CR", "sep=|\rModel name|DCS name|Units\ra|b|c\r",
       csv()},
      {"sep= after a byte-order mark",
       "\xEF\xBB\xBFsep=\t\r\nModel name\tDCS name\tUnits\r\na\tb\tc\r\n",
       csv()},
      {"--delimiter", "Model name|DCS name|Units\na|b|c\n", pipes},
      {"semicolons found", "Model name;DCS name;Units\na;b;c\n", csv()},
      {"semicolons found, rows ended by lone CRs",
       "Model name;DCS name;Units\ra;b;c\r", csv()},
      {"tabs found in a CSV", "Model name\tDCS name\tUnits\na\tb\tc\n", csv()},
      {"commas found in tab-separated text",
       "Model name,DCS name,Units\na,b,c\n", tsv},
      {"found below the rows skipped",
       "Export; 2026\nModel name;DCS name;Units\na;b;c\n", titled},
  };
  for (const Case& c : cases)
    EXPECT_EQ(read(c.bytes, c.options), one) << c.what;
}

// The header at a semicolon is found although its cells would split at
// commas too (and then yield nothing).
TEST(TextLists, AHeaderThatYieldsAtNoSeparatorStaysAtTheFormats) {
  try {
    // Split at semicolons the cells are "Tag" and "Description,EngUnits", at commas
    // "Tag;Description" and "EngUnits". Neither names the three columns, so the message shows the
    // cells split at the comma, the separator of CSV.
    read("Tag;Description,EngUnits\na;b,c\n", csv());
    ADD_FAILURE() << "read";
  } catch (const DataError& error) {
    EXPECT_STREQ(error.what(),
                 "list.csv: line 1: the first row is no header naming \"Model "
                 "name\", \"DCS name\" and \"Units\" (it holds "
                 "\"Tag;Description\", \"EngUnits\"): give --columns "
                 "MODEL,DCS,UNITS (header names, numbers from 1 or letters), "
                 "or --no-header if the list has no header");
  }
}

// Every part of the reader counts lines alike: LF, CR LF and a lone CR
// each end one, inside quotes too. Each text has its fault on line 4.
TEST(TextLists, EveryFaultIsPlacedOnTheSameLine) {
  const std::string head = "Model name,DCS name,Units\r\"a\r\nb\",c,d\n";
  struct Case {
    const char* what;
    std::string bytes;
    Encoding encoding;
    // The faulty cell counted from 1, or 0 when the fault lies in the encoding and no cell is
    // named.
    std::size_t column;
  };
  // "x,y" lacks its third cell and is refused at column 3, since a text list's short rows are not
  // padded as a workbook's are. The UTF-16 text is 11 units, 22 bytes after the mark, with the
  // same three kinds of line end; its last unit, D800, is half a surrogate pair with nothing after
  // it.
  const std::vector<Case> cases = {
      {"not UTF-8", head + "x,y,\xB0\n", Encoding::kUtf8, 0},
      {"no character in Windows-1252", head + "x,y,\x81\n", Encoding::kCp1252,
       0},
      {"a cell missing", head + "x,y\n", Encoding::kUtf8, 3},
      {"a cell past the header", head + "x,y,z,w\n", Encoding::kUtf8, 4},
      {"an unclosed quote", head + "x,\"y\n", Encoding::kUtf8, 2},
      {"not valid UTF-16",
       std::string("\xFF\xFE", 2) +
           std::string("M\0,\0\r\0\"\0a\0\r\0\n\0b\0\"\0\n\0\x00\xD8", 22),
       Encoding::kUtf8, 0},
  };
  for (const Case& c : cases) {
    ListOptions options = csv();
    options.encoding = c.encoding;
    try {
      read(c.bytes, options);
      ADD_FAILURE() << c.what << ": read";
    } catch (const DataError& error) {
      EXPECT_EQ(error.place().line, 4u) << c.what << ": " << error.what();
      EXPECT_EQ(error.place().column, c.column) << c.what;
      // Searching backwards from position 0 can match only at the start, so this tests the prefix.
      EXPECT_EQ(std::string(error.what()).rfind("list.csv: line 4: ", 0), 0u)
          << error.what();
    }
  }
}

TEST(TextLists, LinesOfTagsAreThoseTheirRecordsBeginOn) {
  ruvo_lists::TagList list = ruvo_lists::readTagList(
      "list.csv",
      "sep=,\r\nModel name,DCS name,Units\r\n\"a\nb\",c,d\r\n \t\r\ne,f,g",
      csv(), true);
  EXPECT_EQ(list.lines, (std::vector<std::size_t>{3, 6}));
}

}  // namespace

namespace {

std::string refusal(const std::string& bytes, const ListOptions& options) {
  try {
    read(bytes, options);
  } catch (const DataError& error) {
    return error.what();
  }
  return "read";
}

// A quote inside a quoted field that was not doubled, as an OPC server
// writes a description: read as Python's csv module reads it where the
// column is not read, the cells after it in place; refused, every line
// named, where it is.
TEST(TextLists, StrayQuotesAreReadInColumnsNotReadAndRefusedInOthers) {
  ListOptions options = csv();
  options.columns = {"Tag Name", "Address", "-"};
  const std::string head = "Tag Name,Description,Address\n";
  EXPECT_EQ(
      read(head + "\"B1\",\"Bauteile sind \"0\"\",K01\n\"B2\",,K02\n", options),
      (Records{{"B1", "K01", "Unknown"}, {"B2", "K02", "Unknown"}}));

  std::string faulty = head;
  for (int i = 0; i < 23; ++i) faulty += "\"a\"" + std::to_string(i) + ",,b\n";
  const std::string message = refusal(faulty, options);
  EXPECT_EQ(message.rfind("list.csv: 23 lines hold text after the closing "
                          "quote of a column read (a quote inside a quoted "
                          "field is written \"\"): line 2 (the model name), "
                          "line 3 (the model name), ",
                          0),
            0u)
      << message;
  EXPECT_NE(message.find("line 21 (the model name), and 3 more"),
            std::string::npos)
      << message;
}

// "-" in --columns: the list has no such column and the tag keeps its
// own text for it.
TEST(TextLists, AFieldWithoutAColumnTakesTheTagsDefault) {
  ListOptions options = csv();
  options.columns = {"Name", "Logical Address", "-"};
  EXPECT_EQ(read("Name,Path,Logical Address\nMotor,T,%I3.3\n", options),
            (Records{{"Motor", "%I3.3", "Unknown"}}));
  options.columns = {"-", "2", "-"};
  options.header = false;
  EXPECT_EQ(read("x,%M14.0,y,z\n", options),
            (Records{{"", "%M14.0", "Unknown"}}));
  options.columns = {"-", "-", "-"};
  EXPECT_THROW(read("a\n", options), ruvo_lists::UsageError);
}

// A fault in a row above a header not yet found names the column by its
// place, not as a tag's field, and says how to step over the row.
TEST(TextLists, AFaultAboveTheHeaderSaysHowToSkipIt) {
  EXPECT_EQ(refusal("remark,\"unclosed\nModel name,DCS name,Units\n", csv()),
            "list.csv: line 1: the quote that opens column 2 is never closed "
            "(a quote inside a quoted field is written \"\"); if this line "
            "comes before the header, give --skip-rows 1 to step over it");
}

}  // namespace
