#include "ruvo_lists/tag_list.h"

#include <array>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>

#include "row_rules.h"
#include "ruvo_lists/delimited_text.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/line_ends.h"
#include "ruvo_lists/workbook.h"

namespace ruvo_lists {

namespace {

// How far into a text list the separator is looked for: the rows skipped,
// the header, and the rows a header may be found in after a refused one.
constexpr std::size_t kSearchedRows = 21;

std::string lowercase(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A list whose first non-blank line starts "Name:<TAB>" is a dump.
bool isDump(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t first = text.find_first_not_of(" \t\r", start);
    if (first == std::string::npos) return false;
    if (text[first] != '\n') return text.compare(first, 6, "Name:\t") == 0;
    start = first + 1;
  }
  return false;
}

// The separator a first line "sep=C" names (as Excel writes and reads
// it), or 0 when the text has no such line.
char sepLine(const std::string& text) {
  if (text.size() < 5 || text.compare(0, 4, "sep=") != 0) return 0;
  const char c = text[4];
  if (c == '"' || c == '\r' || c == '\n' || c == '\0') return 0;
  if (text.size() > 5 && text[5] != '\r' && text[5] != '\n') return 0;
  return c;
}

// What the first rows of a text list say when split at `separator`.
enum class Split { kNoHeader, kLaterHeader, kHeader };

Split trySplit(const std::string& prefix, char separator,
               const ListOptions& options) {
  std::string copy = prefix;  // the reader unquotes in place
  RecordReader reader(copy, separator, true);
  reader.readStrayQuotes();
  std::vector<Field> fields;
  std::size_t header = SIZE_MAX;
  try {
    for (std::size_t index = 0; reader.next(fields); ++index) {
      if (index < options.skipRows || isBlankRow(fields, true)) continue;
      const bool yields =
          resolveHeader(fields, options.columns, ListPlace::kLine)
              .problem.empty();
      if (header == SIZE_MAX) {
        if (yields) return Split::kHeader;
        header = index;
      } else if (index - header >= kSearchedRows - 1) {
        break;
      } else if (yields) {
        return Split::kLaterHeader;
      }
    }
  } catch (const RecordFault&) {  // a record cut short by the prefix's end
  }
  return Split::kNoHeader;
}

// The separator of a text list no option or "sep=" line names: that of
// the format, unless the header yields the columns only when split at a
// comma, a semicolon or a tab (as the lists saved where the decimal sign
// is a comma are split at semicolons).
char foundSeparator(const std::string& text, char preferred,
                    const ListOptions& options) {
  if (!options.header) return preferred;
  std::size_t end = 0, lines = 0;
  const std::size_t wanted = options.skipRows + kSearchedRows + 1;
  for (; end < text.size() && lines < wanted; ++end)
    if (endsLine(static_cast<unsigned char>(text[end]),
                 end + 1 < text.size()
                     ? static_cast<unsigned char>(text[end + 1])
                     : 0))
      ++lines;
  const std::string prefix = text.substr(0, end);
  const char candidates[] = {preferred, ',', ';', '\t'};
  char later = 0;
  for (std::size_t i = 0; i < sizeof candidates; ++i) {
    const char separator = candidates[i];
    if (i > 0 && separator == preferred) continue;
    const Split split = trySplit(prefix, separator, options);
    if (split == Split::kHeader) return separator;
    if (split == Split::kLaterHeader && !later) later = separator;
  }
  return later ? later : preferred;
}

// Where the texts of the tags read are kept until the array is built:
// offsets into one block, three a tag, rather than strings of their own.
struct TagTexts {
  static constexpr std::uint32_t kUnread = UINT32_MAX;

  const std::string& name;
  std::vector<std::uint32_t> offsets;
  std::vector<std::size_t>* lines;

  void add(const std::array<std::uint32_t, 3>& tag, const ListPlace& place) {
    if (offsets.size() / 3 == static_cast<std::size_t>(INT_MAX))
      throw DataError(name, place, "one tag more than an array can hold");
    offsets.insert(offsets.end(), tag.begin(), tag.end());
    if (lines) lines->push_back(place.line);
  }

  void build(const char* base, OvTagArray& tags) const {
    const std::size_t count = offsets.size() / 3;
    tags.SetTagCount(static_cast<int>(count));
    for (std::size_t i = 0; i < count; ++i) {
      OvTag& tag = tags[static_cast<int>(i)];
      // kUnread: the list has no such column; the tag's own text stays.
      if (offsets[3 * i] != kUnread) tag.SetModelName(base + offsets[3 * i]);
      if (offsets[3 * i + 1] != kUnread)
        tag.SetDCSName(base + offsets[3 * i + 1]);
      if (offsets[3 * i + 2] != kUnread)
        tag.SetUnits(base + offsets[3 * i + 2]);
    }
  }
};

void refuseLarge(const std::string& name, std::size_t size) {
  if (size >= UINT32_MAX)
    throw DataError(name, "is " + std::to_string(size) +
                              " bytes long; lists of 4 GiB or more are not "
                              "read");
}

TagList readWorkbookList(const std::string& name, std::string&& bytes,
                         WorkbookKind kind, const ListOptions& options,
                         bool withLines) {
  TagList list;
  RowSource source;
  source.unit = ListPlace::kRow;
  source.spacesBlank = false;
  source.shortRowsPadded = true;
  RowRules rules(name, options, source);
  TagTexts texts{name, {}, withLines ? &list.lines : nullptr};
  std::string held;  // the tags' texts, each ended by a NUL
  std::vector<Field> fields;
  std::array<const Field*, 3> tag{};
  readWorkbook(name, bytes, kind, options.sheet, [&](SheetRow& row) {
    fields.clear();
    for (const std::string& cell : row.cells)
      fields.push_back(
          Field{cell.c_str(), cell.size(), false, cell.size(), false});
    const std::size_t number = row.number;
    if (!rules.row(fields, number, number > 0 ? number - 1 : 0, tag)) return;
    std::array<std::uint32_t, 3> offsets;
    for (std::size_t k = 0; k < 3; ++k) {
      refuseLarge(name, held.size() + tag[k]->size + 1);
      offsets[k] = static_cast<std::uint32_t>(held.size());
      held.append(tag[k]->text, tag[k]->size);
      held += '\0';
    }
    texts.add(offsets, ListPlace{ListPlace::kRow, number, 0});
  });
  rules.end();
  std::string().swap(bytes);
  texts.build(held.data(), list.tags);
  list.header = rules.header();
  list.tagColumns = rules.columns();
  return list;
}

}  // namespace

bool hasSuffix(const std::string& path, const std::string& suffix) {
  if (path.size() < suffix.size()) return false;
  const std::size_t start = path.size() - suffix.size();
  for (std::size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(path[start + i])) !=
        std::tolower(static_cast<unsigned char>(suffix[i])))
      return false;
  return true;
}

ListFormat listFormatFor(const std::string& path) {
  return hasSuffix(path, ".csv") ? ListFormat::kCsv : ListFormat::kTsv;
}

ListFormat writtenFormatFor(const std::string& path) {
  if (hasSuffix(path, ".xlsx")) return ListFormat::kXlsx;
  return hasSuffix(path, ".tsv") || hasSuffix(path, ".txt") ? ListFormat::kTsv
                                                            : ListFormat::kCsv;
}

ListFormat listFormatNamed(const std::string& name, bool workbook) {
  if (name == "csv") return ListFormat::kCsv;
  if (name == "tsv") return ListFormat::kTsv;
  if (workbook && name == "xlsx") return ListFormat::kXlsx;
  throw UsageError("--format \"" + name + "\" is not one of csv, tsv" +
                   (workbook ? ", xlsx" : ""));
}

char delimiterNamed(const std::string& name) {
  // The names spare the shell's quoting of ";" and "|".
  const std::string lower = lowercase(name);
  if (name == "\t" || name == "\\t" || lower == "tab") return '\t';
  if (name == "," || lower == "comma") return ',';
  if (name == ";" || lower == "semicolon") return ';';
  if (name == "|" || lower == "pipe") return '|';
  throw UsageError("--delimiter \"" + name +
                   "\" is not one of , ; | and tab (or comma, semicolon, "
                   "pipe)");
}

std::vector<std::string> columnsNamed(const std::string& value) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = value.find(',', start);
    std::string entry = value.substr(
        start, comma == std::string::npos ? std::string::npos : comma - start);
    const std::size_t first = entry.find_first_not_of(" \t");
    const std::size_t last = entry.find_last_not_of(" \t");
    entries.push_back(first == std::string::npos
                          ? std::string()
                          : entry.substr(first, last - first + 1));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  for (const std::string& entry : entries)
    if (entries.size() != 3 || entry.empty())
      throw UsageError("--columns \"" + value +
                       "\" is not MODEL,DCS,UNITS: three columns, each a "
                       "header name, a number from 1 or letters");
  return entries;
}

WorkbookKind listWorkbookKind(const std::string& name,
                              const std::string& bytes) {
  WorkbookKind kind = workbookKindOf(bytes);
  if (kind == WorkbookKind::kNone) {
    if (hasSuffix(name, ".xlsx")) kind = WorkbookKind::kXlsx;
    if (hasSuffix(name, ".ods")) kind = WorkbookKind::kOds;
    if (hasSuffix(name, ".xls")) kind = WorkbookKind::kXls;
  }
  return kind;
}

TextShape textShapeOf(const std::string& name, const std::string& text,
                      const ListOptions& options) {
  if (!options.sheet.empty())
    throw DataError(name,
                    "--sheet names a sheet, but this is a text list, "
                    "not a workbook");
  const ListFormat format = options.format.value_or(listFormatFor(name));
  TextShape shape;
  const char named = sepLine(text);
  shape.sepLine = named != 0;
  shape.dump = !options.delimiter && !named && format == ListFormat::kTsv &&
               isDump(text);
  shape.separator =
      options.delimiter ? *options.delimiter
      : named           ? named
      : shape.dump
          ? '\t'
          : foundSeparator(text, format == ListFormat::kCsv ? ',' : '\t',
                           options);
  return shape;
}

TagList readTagList(const std::string& name, std::string&& bytes,
                    const ListOptions& options, bool withLines) {
  checkListOptions(options);
  const WorkbookKind kind = listWorkbookKind(name, bytes);
  if (kind != WorkbookKind::kNone)
    return readWorkbookList(name, std::move(bytes), kind, options, withLines);
  std::string text = decodeList(name, std::move(bytes), options.encoding);
  const TextShape shape = textShapeOf(name, text, options);
  const char separator = shape.separator;
  const bool dump = shape.dump;

  // The texts stay where they are in `text`, unquoted in place, until the
  // array is built: no second copy of the whole list, and 32-bit offsets
  // rather than pointers to them, as every page touched costs a fault.
  refuseLarge(name, text.size());
  TagList list;
  TagTexts texts{name, {}, withLines ? &list.lines : nullptr};
  // Room for a row a LF, as most lists end their rows: only a hint, since
  // a lone CR ends a row too (such a list grows the vectors as it goes).
  std::size_t rows = 1;
  for (const char* p = text.data();
       (p = static_cast<const char*>(
            std::memchr(p, '\n', text.data() + text.size() - p)));
       ++p)
    ++rows;
  texts.offsets.reserve(3 * rows);
  if (withLines) list.lines.reserve(rows);

  RowSource source;
  source.mayHoldNul = std::memchr(text.data(), '\0', text.size()) != nullptr;
  source.dump = dump;
  source.separator = separator;
  RowRules rules(name, options, source);
  {
    RecordReader reader(text, separator, !dump);
    reader.readStrayQuotes();
    if (shape.sepLine) reader.skipLine();
    std::vector<Field> fields;
    std::array<const Field*, 3> tag{};
    std::size_t index = 0;
    try {
      for (; reader.next(fields); ++index) {
        const std::size_t line = reader.line();
        if (!rules.row(fields, line, index, tag)) continue;
        std::array<std::uint32_t, 3> offsets;
        for (std::size_t k = 0; k < 3; ++k)
          offsets[k] =
              rules.columns()[k] == kNoColumn
                  ? TagTexts::kUnread
                  : static_cast<std::uint32_t>(tag[k]->text - text.data());
        texts.add(offsets, ListPlace{ListPlace::kLine, line, 0});
      }
      rules.end();
    } catch (const RecordFault& fault) {
      throw DataError(name,
                      ListPlace{ListPlace::kLine, fault.line, fault.field + 1},
                      rules.faultText(fault, index));
    }
  }
  texts.build(text.data(), list.tags);
  list.header = rules.header();
  list.tagColumns = rules.columns();
  return list;
}

}  // namespace ruvo_lists
