// Writing tags as an .xlsx workbook, read back by this library's reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "OvTagArray.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/workbook.h"
#include "workbook/zip_entries.h"
#include "written_tags.h"

namespace {

// Appends each piece the callback receives, so the returned text is whole even when the part
// `name` arrives in several pieces.
std::string entry(const std::string& bytes, const std::string& name) {
  ruvo_lists::workbook::ZipEntries zip(bytes);
  std::string text;
  zip.read(name, [&](const char* data, std::size_t size) {
    text.append(data, size);
    return true;
  });
  return text;
}

}  // namespace

TEST(WorkbookWrite, ReadsBackAsTheSameTextsUnderTheHeader) {
  const std::string bytes = written();
  ASSERT_EQ(ruvo_lists::workbookKindOf(bytes), ruvo_lists::WorkbookKind::kXlsx);
  std::vector<std::vector<std::string>> rows;
  ruvo_lists::readWorkbook("out.xlsx", bytes, ruvo_lists::WorkbookKind::kXlsx,
                           "Tags", [&](ruvo_lists::SheetRow& row) {
                             // `rows` still holds only the earlier rows here, so the header must
                             // be number 1 and each later row one more; a skipped or repeated row
                             // fails at once.
                             EXPECT_EQ(row.number, rows.size() + 1);
                             // Brings each row to exactly three cells, so that a row handed over
                             // with fewer compares equal to one whose last texts are empty. Cells
                             // past the third would go unnoticed.
                             row.cells.resize(3);
                             rows.push_back(row.cells);
                           });
  std::vector<std::vector<std::string>> expected = {
      {"Model name", "DCS name", "Units"}};
  expected.insert(expected.end(), kTags.begin(), kTags.end());
  EXPECT_EQ(rows, expected);
}

TEST(WorkbookWrite, HeaderIsBoldAndFrozenAndEveryCellAString) {
  const std::string bytes = written();
  const std::string sheet = entry(bytes, "xl/worksheets/sheet1.xml");
  EXPECT_NE(sheet.find("ySplit=\"1\""), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("state=\"frozen\""), std::string::npos) << sheet;
  // Header cells carry the one bold format; tags none; no cell a number.
  EXPECT_NE(sheet.find("<c r=\"A1\" s=\"1\" t=\"inlineStr\">"),
            std::string::npos);
  // Without an `s` attribute the cell has the default format, so the first tag row does not
  // inherit the header's bold.
  EXPECT_NE(sheet.find("<c r=\"A2\" t=\"inlineStr\">"), std::string::npos);
  // A `<v>` element would hold a number or a shared string's index; inline strings need none.
  EXPECT_EQ(sheet.find("<v>"), std::string::npos);
  const std::string styles = entry(bytes, "xl/styles.xml");
  EXPECT_NE(styles.find("<b/>"), std::string::npos) << styles;
}

// Tags a workbook cannot hold are refused before anything is written.
TEST(WorkbookWrite, RefusesTagsItCannotHold) {
  // Each case replaces all three texts of one otherwise good set. The byte 0xB3 is a superscript
  // three in Latin-1, but in UTF-8 it is a continuation byte with no lead byte before it.
  const struct {
    const char* texts[3];
    const char* message;
  } cases[] = {
      {{"x", "X-1", "m\xB3/h"},
       "workbook: tag 1: the units are not UTF-8, which a workbook cannot "
       "hold"},
      {{"", "", ""},
       "workbook: tag 1: its three texts are empty, which a workbook holds "
       "as a blank row: write CSV"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    OvTagArray tags = makeTags();
    // Index 1 is the second tag: the messages count tags from 0, and a good tag stands before the
    // bad one.
    tags[1].SetModelName(c.texts[0]);
    tags[1].SetDCSName(c.texts[1]);
    tags[1].SetUnits(c.texts[2]);
    std::ostringstream out;
    try {
      ruvo_lists::writeWorkbook(out, tags);
      ADD_FAILURE() << "written";
    } catch (const ruvo_lists::DataError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
    // The good tag 0 must not have reached the stream either, so the check has to cover all tags
    // before the first byte goes out.
    EXPECT_TRUE(out.str().empty());
  }
}
