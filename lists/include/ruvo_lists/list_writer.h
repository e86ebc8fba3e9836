// Writing tags as a list that spreadsheets open and import reads back.
#ifndef RUVO_LISTS_LIST_WRITER_H
#define RUVO_LISTS_LIST_WRITER_H

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

#include "OvTagArray.h"
#include "ruvo_lists/tag_list.h"
#include "ruvo_lists/text_encoding.h"

namespace ruvo_lists {

// Makes every text of `tags` (from the archive named `name`) UTF-8, as a
// list holds them: texts in `from` are converted; UTF-8 ones are checked.
// Throws DataError naming the tag's index and text when one is not valid
// in `from`: a list written with it could not be read back.
void makeListable(const std::string& name, OvTagArray& tags, Encoding from);

// How a list is written: export's options.
struct ListWriting {
  ListFormat format = ListFormat::kCsv;  // kXlsx: a workbook
  Encoding encoding = Encoding::kUtf8;   // UTF-16LE always has a mark
  bool bom = false;                      // a UTF-8 byte-order mark first
  std::optional<char> delimiter;         // else the format's
};

// The most tags a workbook holds: a sheet's rows below the header.
constexpr int kWorkbookTagRows = 1048575;

// Throws UsageError when the name `path` ends in the suffix of a workbook
// that cannot be written (.ods, .xls, .xlsm, ...), whatever the format: a
// list is written as .xlsx, .csv, .tsv or .txt.
void checkWritableListName(const std::string& path);

// Throws UsageError when `writing` asks for what its format cannot do: a
// byte-order mark in a single-byte encoding, an encoding or separator for
// a workbook.
void checkListWriting(const ListWriting& writing);

// Throws DataError naming `archive` and the tag's `index` and `field` (0
// to 2, OvTag's order) when `size`, the length of that text in UTF-8, is
// more than OvTagMaxTextLength bytes: import refuses such a text, so a list
// holding it is not written.
void refuseOverLongText(const std::string& archive, int index,
                        std::size_t field, std::size_t size);

// Writes `tags`, whose texts are UTF-8, to `out` as `writing` says. A
// workbook is writeWorkbook's. A text list: the byte-order mark (with
// `bom`, or in UTF-16LE), then the header row "Model name", "DCS name",
// "Units", then a row a tag, each row ended by LF. A field is quoted, its
// quotes doubled, when it holds the separator, a quote, CR or LF; the
// model name is also quoted when the tag's three texts are nothing but
// spaces and tabs, which would else read as a blank row. Throws DataError,
// naming `name` (the archive) and the tag's index and field, before
// anything is written (a workbook too) when a text is longer than
// OvTagMaxTextLength bytes in UTF-8, which import refuses, or when the
// encoding cannot hold a character.
void writeTagList(std::ostream& out, OvTagArray& tags,
                  const ListWriting& writing, const std::string& name);

}  // namespace ruvo_lists

#endif  // RUVO_LISTS_LIST_WRITER_H
