// Reading the lists of tags that people keep, as spreadsheets save them:
// CSV or tab-separated text, or a workbook, whose header names the columns
// of the model name, the DCS name and the units, or the library's own dump
// (docs/tag-lists.md says exactly what is accepted).
#ifndef RUVO_LISTS_TAG_LIST_H
#define RUVO_LISTS_TAG_LIST_H

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "OvTagArray.h"
#include "ruvo_lists/text_encoding.h"

namespace ruvo_lists {

enum class ListFormat { kCsv, kTsv, kXlsx };

// Whether `path` ends in `suffix`, compared without regard to ASCII case.
bool hasSuffix(const std::string& path, const std::string& suffix);

// The format a list's file name says when it is read: CSV when it ends in
// ".csv" (any case), tab-separated text otherwise. (Workbooks are known by
// their bytes or name; see readTagList.)
ListFormat listFormatFor(const std::string& path);

// The format a list's file name says when it is written: tab-separated
// text when it ends in ".tsv" or ".txt" (any case), a workbook when it ends
// in ".xlsx", CSV otherwise.
ListFormat writtenFormatFor(const std::string& path);

// The format named by a --format value ("csv", "tsv", or with `workbook`
// "xlsx"). Throws UsageError.
ListFormat listFormatNamed(const std::string& name, bool workbook = false);

// The separator named by a --delimiter value: ",", ";", "|", or a tab
// (written as one, or "\t"), or by its name ("comma", "semicolon", "pipe",
// "tab", any case). Throws UsageError.
char delimiterNamed(const std::string& name);

// The three entries of a --columns value "MODEL,DCS,UNITS", each trimmed.
// Throws UsageError unless there are three, none empty.
std::vector<std::string> columnsNamed(const std::string& value);

// How a list is read: import's options.
struct ListOptions {
  std::optional<ListFormat> format;     // kCsv or kTsv; else by the name
  Encoding encoding = Encoding::kUtf8;  // of a list without a byte-order mark
  std::optional<char> delimiter;        // else a "sep=" line's, or found
  // The model name's, the DCS name's and the units' column: each a header
  // name (any case), a number from 1 or letters ("A", "AB"). Empty: the
  // header's "Model name", "DCS name" and "Units".
  std::vector<std::string> columns;
  bool header = true;        // the first row read is the header
  std::size_t skipRows = 0;  // rows before it, whatever they hold
  std::string sheet;         // a workbook's sheet; empty: the first
};

// Checks what can be checked of `options` before any list is read: a
// column entry that is a name needs a header, numbers and letters stay
// within a sheet's 16384 columns. Throws UsageError.
void checkListOptions(const ListOptions& options);

struct TagList {
  OvTagArray tags;
  std::vector<std::size_t> lines;  // the line (a workbook's row) each tag's
                                   // record begins on, when asked for
  // The header's cells (empty without a header, or for the dump), and the
  // model name's, DCS name's and units' columns in it (the largest size_t
  // for a field --columns gives as "-").
  std::vector<std::string> header;
  std::array<std::size_t, 3> tagColumns = {0, 1, 2};
};

// The tags listed in `bytes`, the whole content of the list named `name`.
//
// A workbook (by its bytes, or a name ending in .xlsx, .ods or .xls) is
// read by readWorkbook. Anything else is decoded as decodeList does with
// options.encoding; tab-separated text whose first non-blank line starts
// with "Name:<TAB>" is a dump (OvTag::print lines); other text is read as
// CSV records split at the separator (see ListOptions::delimiter). After
// options.skipRows rows, the first row that is not blank is the header,
// which must yield the three columns (see ListOptions::columns), unless
// options.header is false. Rows whose tag cells are empty are skipped; a
// cell past the header's last column (without a header: past the last tag
// column) that is not empty is refused; texts are kept byte for byte.
// Throws DataError naming the line where the record at fault begins and
// the column. `withLines`: fill TagList::lines.
TagList readTagList(const std::string& name, std::string&& bytes,
                    const ListOptions& options, bool withLines);

}  // namespace ruvo_lists

#endif  // RUVO_LISTS_TAG_LIST_H
