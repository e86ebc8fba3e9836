// Reading the lists of tags that people keep, as spreadsheets save them:
// CSV or tab-separated text with columns "Model name", "DCS name" and
// "Units", or the library's own dump (docs/tag-lists.md says exactly what is
// accepted).
#ifndef RUVO_LISTS_TAG_LIST_H
#define RUVO_LISTS_TAG_LIST_H

#include <cstddef>
#include <string>
#include <vector>

#include "OvTagArray.h"
#include "ruvo_lists/text_encoding.h"

namespace ruvo_lists {

enum class ListFormat { kCsv, kTsv };

// Whether `path` ends in `suffix`, compared without regard to ASCII case.
bool hasSuffix(const std::string& path, const std::string& suffix);

// The format a list's file name says when it is read: CSV when it ends in
// ".csv" (any case), tab-separated text otherwise.
ListFormat listFormatFor(const std::string& path);

// The format a list's file name says when it is written: tab-separated
// text when it ends in ".tsv" or ".txt" (any case), CSV otherwise.
ListFormat writtenFormatFor(const std::string& path);

// The format named by a --format value ("csv" or "tsv"). Throws UsageError.
ListFormat listFormatNamed(const std::string& name);

struct TagList {
  OvTagArray tags;
  std::vector<std::size_t> lines;  // the line each tag's record begins on,
                                   // when asked for
};

// The tags listed in `bytes`, the whole content of the list named `name`.
//
// The bytes are decoded as decodeList does with `unmarked`. Tab-separated
// text whose first non-blank line starts with "Name:<TAB>" is a dump
// (OvTag::print lines); otherwise the records are read in `format`. A first
// row naming any of the columns "Model name", "DCS name", "Units" (any case,
// spaces around ignored) is a header, which must name all three; every
// other column is then ignored. Without one, the columns are those three
// in that order, and only empty cells may follow them. Rows whose tag
// cells are empty (not "") and lines of nothing but spaces are skipped;
// texts are kept byte for byte.
// Throws DataError naming the line where the record at fault begins and
// the column. `withLines`: fill TagList::lines.
TagList readTagList(const std::string& name, std::string&& bytes,
                    ListFormat format, Encoding unmarked, bool withLines);

}  // namespace ruvo_lists

#endif  // RUVO_LISTS_TAG_LIST_H
