// What export writes is what import reads back: a text import would refuse
// is refused when the list is written, before a byte of it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "OvTagArray.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/list_writer.h"
#include "ruvo_lists/tag_list.h"
#include "ruvo_lists/workbook.h"

using ruvo_lists::Encoding;
using ruvo_lists::ListFormat;
using ruvo_lists::ListWriting;

namespace {

// Checks the limit on tag text from both sides of export. One test gives the writer a text over
// the limit in each format and encoding listed, and expects an error with the output stream still
// empty. The other writes a text of exactly the limit and reads it back through import. Both take
// their tags from this helper, which puts the text under test in the last of three tags, so two
// acceptable tags stand before it and a writer that checked tag by tag while writing would already
// have left bytes behind.
OvTagArray tagsWith(int field, const std::string& text) {
  OvTagArray tags;
  tags.SetTagCount(3);
  for (int i = 0; i < 3; ++i) {
    tags[i].SetModelName("m");
    tags[i].SetDCSName("d");
    tags[i].SetUnits("u");
  }
  if (field == 0) tags[2].SetModelName(text.c_str());
  if (field == 1) tags[2].SetDCSName(text.c_str());
  if (field == 2) tags[2].SetUnits(text.c_str());
  return tags;
}

std::string repeated(const std::string& unit, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += unit;
  return text;
}

}  // namespace

TEST(ListWriter, ATextLongerThanImportReadsIsRefusedBeforeAnyByte) {
  struct Way {
    ListFormat format;
    Encoding encoding;
  };
  const Way ways[] = {{ListFormat::kCsv, Encoding::kUtf8},
                      {ListFormat::kTsv, Encoding::kUtf16Le},
                      {ListFormat::kCsv, Encoding::kCp1252},
                      {ListFormat::kCsv, Encoding::kLatin1},
                      {ListFormat::kXlsx, Encoding::kUtf8}};
  // Indexed by the same number tagsWith takes as its field, so the order here must match its 0, 1,
  // 2.
  const char* fields[] = {"the model name is", "the DCS name is",
                          "the units are"};
  // 600 "é": 600 bytes in Windows-1252, 1,200 in UTF-8, as import reads.
  const std::string latin = repeated("\xC3\xA9", 600);
  for (const Way& way : ways) {
    if (way.format == ListFormat::kXlsx && !ruvo_lists::workbooksSupported())
      continue;
    for (int field = 0; field < 3; ++field) {
      ListWriting writing;
      writing.format = way.format;
      writing.encoding = way.encoding;
      OvTagArray tags = tagsWith(field, latin);
      std::ostringstream out;
      try {
        ruvo_lists::writeTagList(out, tags, writing, "s.tags");
        ADD_FAILURE() << "written: format " << static_cast<int>(way.format)
                      << ", field " << field;
      } catch (const ruvo_lists::DataError& error) {
        // The length reported is 1200 for the single-byte encodings too: the limit applies to the
        // UTF-8 form, not to the 600 bytes that Windows-1252 would put in the file.
        EXPECT_EQ(std::string(error.what()),
                  std::string("s.tags: index 2: ") + fields[field] +
                      " 1200 bytes long in UTF-8; a list's tag text holds "
                      "at most 1023 bytes (import refuses a longer one), so "
                      "nothing was written");
      }
      EXPECT_EQ(out.str(), "");
    }
  }
}

TEST(ListWriter, ATextOfTheMostImportReadsGoesThereAndBack) {
  // 1,023 bytes in UTF-8: one ASCII byte and 511 two-byte characters.
  const std::string longest = "x" + repeated("\xC3\xA9", 511);
  // Ties the literal to the library's constant (1 + 511 * 2 = 1023), so a changed limit stops the
  // test here instead of leaving it to test a length that is no longer the edge.
  ASSERT_EQ(longest.size(), OvTagMaxTextLength);
  for (Encoding encoding : {Encoding::kUtf8, Encoding::kCp1252}) {
    OvTagArray tags = tagsWith(1, longest);
    ListWriting writing;
    writing.encoding = encoding;
    std::ostringstream out;
    ruvo_lists::writeTagList(out, tags, writing, "s.tags");
    ruvo_lists::ListOptions options;
    options.format = ListFormat::kCsv;
    // Import has to be told the encoding written: in Windows-1252 each "é" is the lone byte E9,
    // which is not valid UTF-8.
    options.encoding = encoding;
    ruvo_lists::TagList read =
        ruvo_lists::readTagList("list", out.str(), options, false);
    // Stops the test before index 2 is used on a shorter array.
    ASSERT_EQ(read.tags.GetTagCount(), 3);
    EXPECT_EQ(std::string(read.tags[2].GetDCSName()), longest);
  }
}
