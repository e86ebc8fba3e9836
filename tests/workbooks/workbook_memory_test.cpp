// Workbooks of a few kilobytes that stand for gigabytes of cells (repeated
// rows and cells, one shared text in every cell, a merged range's value in
// each of its cells) are refused as import
// reads them, with the memory they take bounded: every allocation is
// counted (peak_bytes.cpp), and one past 512 MiB fails the test at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "peak_bytes.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/tag_list.h"
#include "ruvo_lists/workbook.h"
#include "zip_maker.h"

namespace {

std::string table(const std::string& rows) {
  return "<table:table table:name=\"T\">" + rows + "</table:table>";
}

// A 1 MiB cell repeated across all 16,384 columns of one row: 16 GiB.
std::string odsWideRow() {
  return makeOds(
      table("<table:table-row><table:table-cell table:number-columns-repeated="
            "\"16384\"><text:p>" +
            std::string(1u << 20, 'x') +
            "</text:p></table:table-cell>"
            "</table:table-row>"));
}

// Three cells of 1,023 bytes, the longest a tag's text may be, in a row
// repeated down to the sheet's last row: 3.2 GB.
std::string odsLongColumn() {
  const std::string cell = "<table:table-cell><text:p>" +
                           std::string(1023, 'y') +
                           "</text:p></table:table-cell>";
  return makeOds(
      table("<table:table-row table:number-rows-repeated=\"1048575\">" + cell +
            cell + cell + "</table:table-row>"));
}

// One shared string of 1 MiB in each of 16,384 cells of a row: 16 GiB.
std::string xlsxSharedText() {
  std::string cells;
  for (int i = 0; i < 16384; ++i) cells += "<c t=\"s\"><v>0</v></c>";
  return makeXlsx(
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
      "2006/main\"><sheetData><row r=\"1\">" +
          cells + "</row></sheetData></worksheet>",
      "<sst><si><t>" + std::string(1u << 20, 'z') + "</t></si></sst>");
}

// A 1 MiB text whose merged range covers `range`: its value in each cell.
std::string xlsxMerged(const char* range) {
  return makeXlsx(
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
      "2006/main\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v>"
      "</c></row></sheetData><mergeCells><mergeCell ref=\"" +
          std::string(range) + "\"/></mergeCells></worksheet>",
      "<sst><si><t>" + std::string(1u << 20, 'w') + "</t></si></sst>");
}
std::string xlsxMergedAcross() { return xlsxMerged("A1:XFD1"); }
std::string xlsxMergedDown() { return xlsxMerged("A1:A4000"); }

struct Case {
  const char* what;
  std::string (*make)();
  std::size_t mostBytes;  // the workbook's size must be below
  const char* message;    // how the refusal begins, after "book: "
};

class SmallWorkbooksOfManyCells : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(SmallWorkbooksOfManyCells, AreRefusedInBoundedMemory) {
  const std::string bytes = GetParam().make();
  EXPECT_LT(bytes.size(), GetParam().mostBytes);
  ruvo_test::ResetPeak();
  const std::size_t before = ruvo_test::LiveBytes();
  std::string message;
  {
    // Every row kept, cells and all: the most a reader's caller can hold.
    std::vector<ruvo_lists::SheetRow> rows;
    try {
      ruvo_lists::readWorkbook(
          "book", bytes, ruvo_lists::workbookKindOf(bytes), "",
          [&](ruvo_lists::SheetRow& row) { rows.push_back(row); });
    } catch (const ruvo_lists::DataError& error) {
      message = error.what();
    }
  }
  EXPECT_EQ(message.rfind(std::string("book: ") + GetParam().message, 0), 0u)
      << message;
  // At most the sheet's bound (64 MiB here) and the reader's buffers: far
  // from the gigabytes the cells stand for.
  const std::size_t peak = ruvo_test::PeakBytes() - before;
  RecordProperty("peak_bytes", std::to_string(peak));
  EXPECT_LT(peak, std::size_t{96} << 20);
}

// Import itself stops at the same place.
TEST(SmallWorkbookOfManyCells, IsRefusedByImportAsByTheReader) {
  ruvo_lists::ListOptions options;
  options.header = false;  // every row a tag, none refused as a header
  try {
    ruvo_lists::readTagList("book", odsLongColumn(), options, false);
    ADD_FAILURE() << "read";
  } catch (const ruvo_lists::DataError& error) {
    EXPECT_EQ(
        std::string(error.what())
            .rfind("book: has a sheet whose cells would take more than 64 MiB",
                   0),
        0u)
        << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmallWorkbooksOfManyCells,
    ::testing::Values(
        Case{"odsWideRow", odsWideRow, 4096,
             "has row 1, whose cells would take more than 16 MiB once read"},
        Case{"odsLongColumn", odsLongColumn, 1024,
             "has a sheet whose cells would take more than 64 MiB once read "
             "(by row 1, repeated 1048575 times;"},
        Case{"xlsxSharedText", xlsxSharedText, 8192,
             "has row 1, whose cells would take more than 16 MiB once read"},
        Case{"xlsxMergedAcross", xlsxMergedAcross, 4096,
             "has row 1, whose cells would take more than 16 MiB once read"},
        Case{"xlsxMergedDown", xlsxMergedDown, 4096,
             "has a sheet whose cells would take more than 64 MiB once read "
             "(by row 6"}),
    [](const auto& info) { return std::string(info.param.what); });
