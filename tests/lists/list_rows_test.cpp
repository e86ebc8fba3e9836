// Lists read as rows that keep every byte, in the shapes control systems
// export, and written back: unchanged rows byte for byte, changed rows
// with only their changed cells written anew.
#include "ruvo_lists/list_rows.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ruvo_lists/errors.h"

namespace {

using ruvo_lists::ListOptions;
using ruvo_lists::ListRows;
using ruvo_lists::ListRowsWriter;

// Reads lists into rows, writes them back through a ListRowsWriter and compares the result with
// the original bytes, so that an edit to a list touches nothing but what was asked for. The
// helpers build options, UTF-16 input and the written output; the tests then cover whole lists
// kept, single cells looked up, rows changed, added or left out, and agreement with readTagList. A
// writer refers to rows by their index in the ListRows it was made from, and its output appears
// when finish is called.
ListOptions withColumns(std::vector<std::string> columns) {
  ListOptions options;
  options.columns = std::move(columns);
  return options;
}

std::string written(const ListRows& rows,
                    const std::function<void(ListRowsWriter&)>& write) {
  ListRowsWriter writer(rows);
  write(writer);
  std::ostringstream out;
  writer.finish(out);
  return out.str();
}

// Index 0 is included because the header counts as a row; starting at the first tag row would lose
// it.
std::string keptWhole(const ListRows& rows) {
  return written(rows, [&rows](ListRowsWriter& writer) {
    for (std::size_t r = 0; r < rows.rowCount(); ++r) writer.keep(r);
  });
}

// Writes the little-endian mark FF FE, then each character as its byte and a zero: "a" becomes 61
// 00. This holds for ASCII only, as a UTF-8 sequence would be split into separate characters.
std::string utf16(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) out += c, out += '\0';
  return out;
}

const std::string kOpcHead =
    "\xEF\xBB\xBFTag Name,Address,Data Type,Respect Data Type,Client "
    "Access,Scan Rate,Scaling,Raw Low,Raw High,Scaled Low,Scaled High,Scaled "
    "Data Type,Clamp Low,Clamp High,Eng Units,Description,Negate Value\n";
// Must stay below kOpcHead, since globals of one file are initialized in order. The "e" before the
// last "r" is written \x65 because a plain "e" after \x9F would be read as another hex digit of
// that escape.
const std::string kOpc =
    kOpcHead +
    "\"Boolean1\",\"K0100.00\",Boolean,1,R/W,100,,,,,,,,,,\"1-Bit "
    "Boolean\",\n"
    "\"Speicher\",\"K0200.00\",Word,1,RO,100,,,,,,,,,,\"Nest Speicher "
    "Bauteilabfragen sind \"0\"\",\n"
    "\"Drehzahl\",\"K0300.00\",Word,1,RO,250,,,,,,,,,,\"Drehzahl "
    "gr\xC3\xB6\xC3\x9F\x65r\",\n";

// Every shape is read as import reads it and written back unchanged.
TEST(ListRows, EveryShapeIsWrittenBackByteForByte) {
  struct Case {
    const char* what;
    std::string name, bytes;
    ListOptions options;
    std::size_t tags;
  };
  // This export has no header, so its columns are given by number, and "-" stands for the units it
  // lacks. The three rows skipped are two remarks and an empty line. The tab is set outright
  // although the file is named .csv.
  ListOptions hmi = withColumns({"1", "3", "-"});
  hmi.header = false;
  hmi.skipRows = 3;
  hmi.delimiter = '\t';
  // One column serves as both model and DCS name. The header is the fourth line, after two remarks
  // and "0.3".
  ListOptions remarks = withColumns({"NAME", "NAME", "-"});
  remarks.skipRows = 3;
  const Case cases[] = {
      {"an OPC server's export", "opc.csv", kOpc,
       withColumns({"Tag Name", "Address", "Eng Units"}), 3},
      {"a PLC table without units", "plc.csv",
       "\xEF\xBB\xBFName;Path;Data Type;Logical Address;Comment\r\n"
       "ARB_CMD_BLOCKED ;Tags;Bool;%M14.0;\"Blocked; \"\"hard\"\"\"\r\n"
       "Motor;Tags;Bool;%I3.3;\r\n",
       withColumns({"Name", "Logical Address", "-"}), 2},
      {"an HMI export in UTF-16", "hmi.csv",
       utf16("# Automatically generated tag export file.\r\n#Column A: "
             "name\r\n\r\nAMD.BildIndex\tS7\tDB 18 DBW 56\t\t\tIndex\r\n"
             "AMD.Other\tS7\tDB 18 DBW 58\tWORD\r\n"),
       hmi, 2},
      {"remarks before the header", "remarks.csv",
       "remark,\"CSV-Import-Export\"\nremark,\"Owner = \"\n0.3\n"
       "TYPE,SCOPE,NAME,DESCRIPTION\nTAG,,Test_Tag,Test Tag Description\n"
       "TAG,,Other,\"(RADIX := Decimal, Constant := false)\"",
       remarks, 2},
      {"a sep= line and a lone CR", "sep.csv",
       "sep=;\rModel name;DCS name;Units\rm;d;u\r\r", ListOptions(), 1},
      {"a sep= line alone", "sep.csv", "sep=;\r", ListOptions(), 0},
  };
  for (const Case& c : cases) {
    // Reads a copy, as c.bytes is still needed for the comparison below.
    const ListRows rows =
        ListRows::read(c.name, std::string(c.bytes), c.options);
    EXPECT_EQ(rows.tagRows().size(), c.tags) << c.what;
    EXPECT_EQ(keptWhole(rows), c.bytes) << c.what;
  }
}

// Cells as import reads them and as the list holds them, and the columns.
TEST(ListRows, CellsHoldTheirTextAndTheirBytes) {
  const ListRows rows =
      ListRows::read("opc.csv", std::string(kOpc),
                     withColumns({"Tag Name", "Address", "Eng Units"}));
  ASSERT_EQ(rows.headerRow(), 0u);
  EXPECT_EQ(rows.columnCount(), 17u);
  // The lookup ignores letter case and the leading blank: " description" finds "Description", the
  // sixteenth of 17 columns, at index 15.
  EXPECT_EQ(rows.columnNamed(" description"), 15u);
  EXPECT_EQ(rows.tagColumns(), (std::array<std::size_t, 3>{0, 1, 14}));
  EXPECT_EQ(rows.tagRows(), (std::vector<std::size_t>{1, 2, 3}));
  std::string scratch;
  // The quote before the 0 closes the quoted part, and what follows is taken as it stands. So
  // "sind " is followed by 0 and both remaining quotes, while raw keeps the cell's bytes with all
  // their quotes.
  EXPECT_EQ(rows.text(2, 15, scratch),
            "Nest Speicher Bauteilabfragen sind 0\"\"");
  EXPECT_EQ(rows.raw(2, 15), "\"Nest Speicher Bauteilabfragen sind \"0\"\"");
  EXPECT_EQ(rows.text(1, 0, scratch), "Boolean1");
  EXPECT_TRUE(rows.quoted(1, 0));
  EXPECT_FALSE(rows.quoted(1, 2));
  // A column past the row's end gives an empty cell, not an error.
  EXPECT_EQ(rows.raw(1, 40), "");
  EXPECT_TRUE(rows.form().utf8Bom);
}

// A changed row keeps every other cell's bytes; a new row has only its
// cells, quoted as the rows before it quote those columns; a row left out
// is gone with its line end.
TEST(ListRows, OnlyTheCellsChangedAreWrittenAnew) {
  const ListRows rows =
      ListRows::read("opc.csv", std::string(kOpc),
                     withColumns({"Tag Name", "Address", "Eng Units"}));
  // Row 1 is not mentioned, so it is left out. K9,9 lands in a quoted cell, which also protects
  // its comma, while rpm goes unquoted into a cell that was empty. In the added row "%" has its
  // quotes doubled inside an outer pair, and the cells not given stay empty, making 16 commas for
  // 17 columns.
  const std::string out = written(rows, [](ListRowsWriter& writer) {
    writer.keep(0);
    writer.change(2, {{1, "K9,9"}, {14, "rpm"}});
    writer.keep(3);
    writer.add({{0, "Neu"}, {1, "K1"}, {14, "\"%\""}});
  });
  EXPECT_EQ(out,
            kOpcHead +
                "\"Speicher\",\"K9,9\",Word,1,RO,100,,,,,,,,,rpm,\"Nest "
                "Speicher Bauteilabfragen sind \"0\"\",\n"
                "\"Drehzahl\",\"K0300.00\",Word,1,RO,250,,,,,,,,,,\"Drehzahl "
                "gr\xC3\xB6\xC3\x9F\x65r\",\n"
                "\"Neu\",\"K1\",,,,,,,,,,,,,\"\"\"%\"\"\",,\n");
}

// A list written back keeps its encoding and mark; one ending without a
// line end gets its own line end before a row added.
TEST(ListRows, AddedRowsFollowTheListsEncodingAndLineEnds) {
  // The last row has no line end, so the \r\n before x in the result comes from the writer, in
  // two-byte characters like the rest.
  const std::string bytes = utf16("Model name\tDCS name\tUnits\r\na\tb\tc");
  const ListRows rows = ListRows::read("list.txt", std::string(bytes), {});
  EXPECT_EQ(written(rows,
                    [](ListRowsWriter& writer) {
                      writer.keep(0);
                      writer.keep(1);
                      writer.add({{0, "x"}, {1, "y"}, {2, "z"}});
                    }),
            utf16("Model name\tDCS name\tUnits\r\na\tb\tc\r\nx\ty\tz\r\n"));

  const ListRows latin = [] {
    ListOptions options;
    // The encoding is set because the byte B0 on its own is not valid UTF-8.
    options.encoding = ruvo_lists::Encoding::kLatin1;
    return ListRows::read("list.csv", "Model name,DCS name,Units\n\xB0,b,c\n",
                          options);
  }();
  EXPECT_EQ(keptWhole(latin), "Model name,DCS name,Units\n\xB0,b,c\n");
  ListRowsWriter writer(latin);
  // The euro sign has no place in Latin-1. The add itself must succeed, as it stands outside
  // EXPECT_THROW; the error is raised by finish.
  writer.add({{0, "\xE2\x82\xAC"}});
  std::ostringstream out;
  EXPECT_THROW(writer.finish(out), ruvo_lists::DataError);
}

}  // namespace

namespace {

// The rows holding tags are the tags import reads, texts and all, however
// the fields are quoted; written back whole, every list is its own bytes.
TEST(ListRows, TheTagsAreThoseImportReads) {
  // The lists hold doubled and stray quotes, a line break inside a cell, blank rows and mixed line
  // ends. The last needs its length of 11, or the string would stop at the zero byte. That byte
  // sits in Notes, outside the three texts compared as C strings.
  const std::string head = "Model name,DCS name,Units,Notes\n";
  const std::string lists[] = {
      head + "a,b,c,\n\"q \"\"x\"\"\",\"multi\r\nline\",u,\"n\"o\"te\"\n",
      head + "\"\",\"\",\"\",\n , , ,\n\r\nx,\"y\",\"\"\"\",\r",
      "sep=;\r\nModel name;DCS name;Units\r\n\"a;b\";c;d\r\n\"e\"\"\";f;\"\"",
      "Model name\tDCS name\tUnits\n \t \t \n\"t\"\tu\tv",
      head + std::string("a,b,c,n\0te\n", 11),
  };
  for (const std::string& bytes : lists) {
    // The name "list" has no extension to tell the format, so it is set here: only the fourth list
    // holds tabs.
    ListOptions options;
    options.format = ruvo_lists::ListFormat::kCsv;
    if (bytes.find('\t') != std::string::npos)
      options.format = ruvo_lists::ListFormat::kTsv;
    ruvo_lists::TagList tags =
        ruvo_lists::readTagList("list", std::string(bytes), options, false);
    const ListRows rows = ListRows::read("list", std::string(bytes), options);
    const std::vector<std::size_t> tagRows = rows.tagRows();
    // Stops the test when the counts differ, since the loop pairs the i-th tag row with the i-th
    // tag and would otherwise index past the array.
    ASSERT_EQ(tagRows.size(), static_cast<std::size_t>(tags.tags.GetTagCount()))
        << bytes;
    std::string scratch;
    for (std::size_t i = 0; i < tagRows.size(); ++i) {
      OvTag& tag = tags.tags[static_cast<int>(i)];
      // The order must match tagColumns: model name, DCS name, units.
      const char* texts[3] = {tag.GetModelName(), tag.GetDCSName(),
                              tag.GetUnits()};
      for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(rows.text(tagRows[i], rows.tagColumns()[k], scratch),
                  texts[k])
            << bytes;
    }
    EXPECT_EQ(keptWhole(rows), bytes);
  }
}

}  // namespace
