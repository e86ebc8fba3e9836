/*
 * Decides row by row which rows of a list hold tags and which three cells make up each tag, under
 * one set of rules for text lists and workbooks. row() first settles the columns, from the dump
 * layout, from a header, or without one from --columns or the first three; each later row that is
 * not blank then goes through isTag(), which points the caller at its cells or throws. A refused
 * header and stray quotes are held back while rows go by, so rows must come in the order of their
 * index, and end() must follow the last to raise what is still pending.
 */
#include "row_rules.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "OvTag.h"
#include "ruvo_lists/tag_texts.h"
#include "ruvo_lists/text_encoding.h"

namespace ruvo_lists {

namespace {

// Has the same value as kNoColumn, so a "-" must be dealt with before any test for kNone.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
// The columns of a sheet in the spreadsheets of today (A to XFD).
constexpr std::size_t kMaxColumns = 16384;
// How far past a refused header a row that would do is looked for.
constexpr std::size_t kHeaderSearch = 20;
// How many lines a refusal of stray quotes names.
constexpr std::size_t kStrayLinesShown = 20;

// The tag columns in the order of OvTag's texts: how a header names each
// (compared in lower case) and how messages speak of it.
const char* const kHeaderNames[3] = {"model name", "dcs name", "units"};
const char* const kShownNames[3] = {"Model name", "DCS name", "Units"};
// The same columns as a pandas frame of the tags names them (Python's
// to_dataframe), so that a frame's CSV reads as the list's.
const char* const kFrameNames[3] = {"model_name", "dcs_name", "units"};

// Stands in for a cell missing at the end of a padded short row. isTag() hands out its address,
// and those of kDefaultCells, so these must outlive the call.
const Field kEmptyCell{"", 0, false, 0, false};
// The texts a tag has of its own, for a field --columns gives as "-".
const Field kDefaultCells[3] = {{"", 0, false, 0, false},
                                {"Unknown", 7, false, 7, false},
                                {"Unknown", 7, false, 7, false}};

bool isNoColumn(const std::string& entry) { return entry == "-"; }

// A quoted "" counts as filled: it keeps its row from being blank and, in a tag column, makes the
// row a tag.
bool isEmpty(const Field& field) { return !field.quoted && field.size == 0; }

std::string trimmed(const char* text, std::size_t size) {
  std::size_t begin = 0, end = size;
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return std::string(text + begin, end - begin);
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, and bytes past 0x7F are negative where char is signed.
std::string lowercase(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A cell as messages quote it: on one line, and not too long to read.
std::string shown(const char* text, std::size_t size) {
  const std::size_t length = utf8Prefix(text, size, 60);
  std::string out = "\"";
  for (std::size_t i = 0; i < length; ++i) {
    const char c = text[i];
    // Without the cast, the bytes of UTF-8 letters would be negative where char is signed, fall
    // below 0x20 and be blanked.
    out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  }
  return out + (length < size ? "...\"" : "\"");
}

// Drops trailing empty cells and shows at most eight: ten cells of which the last is empty leave
// nine, so eight are quoted and ", ..." follows.
std::string shownCells(const std::vector<Field>& cells) {
  std::size_t count = cells.size();
  while (count > 0 && isEmpty(cells[count - 1])) --count;
  std::string out;
  for (std::size_t i = 0; i < count && i < 8; ++i)
    out += (i ? ", " : "") + shown(cells[i].text, cells[i].size);
  if (count > 8) out += ", ...";
  return out.empty() ? "nothing" : out;
}

// "4" in a text list, "D" in a workbook.
std::string columnId(std::size_t index, ListPlace::Unit unit) {
  if (unit == ListPlace::kLine) return std::to_string(index + 1);
  std::string letters;
  // Column letters have no zero digit, hence the n - 1 at each step: index 27 is n = 28, which
  // gives 'B' (27 % 26 = 1) and leaves n = 27 / 26 = 1, which gives 'A', so "AB".
  for (std::size_t n = index + 1; n > 0; n = (n - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  return letters;
}

// A --columns entry as a column index: a number from 1, or upper-case
// letters; kNone for anything else (a header name). A number past the
// sheet's columns is kMaxColumns.
std::size_t columnIndexOf(const std::string& entry) {
  if (entry.empty()) return kNone;
  const bool digits = std::all_of(entry.begin(), entry.end(),
                                  [](char c) { return c >= '0' && c <= '9'; });
  const bool letters = std::all_of(entry.begin(), entry.end(),
                                   [](char c) { return c >= 'A' && c <= 'Z'; });
  if (!digits && !letters) return kNone;
  std::size_t value = 0;
  for (char c : entry) {
    // "XFD" runs through 24, 24 * 26 + 6 = 630 and 630 * 26 + 4 = 16384, and so gives 16383, the
    // last index.
    value = digits ? value * 10 + static_cast<std::size_t>(c - '0')
                   : value * 26 + static_cast<std::size_t>(c - 'A' + 1);
    // Stopping here keeps a long entry from overflowing. Letters past the last column can only be
    // a header name, so "UNITS" gives kNone, while too large a number stays recognizable as one
    // out of range.
    if (value > kMaxColumns) return letters ? kNone : kMaxColumns;
  }
  return value - 1;  // a number 0 gives kNone
}

std::string twice(const std::string& name, std::size_t a, std::size_t b,
                  ListPlace::Unit unit) {
  return "the header names the column \"" + name + "\" twice (columns " +
         columnId(a, unit) + " and " + columnId(b, unit) + ")";
}

}  // namespace

std::string columnLabel(std::size_t index, ListPlace::Unit unit) {
  return "column " + columnId(index, unit);
}

// A row without cells is blank too. Any quoted cell makes the row count as filled, even one of
// spaces, whatever `spacesBlank` says.
bool isBlankRow(const std::vector<Field>& cells, bool spacesBlank) {
  for (const Field& cell : cells) {
    if (cell.quoted) return false;
    if (!spacesBlank && cell.size != 0) return false;
    for (std::size_t i = 0; spacesBlank && i < cell.size; ++i)
      if (cell.text[i] != ' ' && cell.text[i] != '\t') return false;
  }
  return true;
}

// Matches each tag field to a column, then checks the columns found for a name that another column
// shares. On a refusal `columns` keeps its default 0, 1, 2, so a caller must look at `problem`
// first. A `spec` that is not empty must hold three entries, which checkListOptions() makes sure
// of. Nothing outside the result changes, which lets row() try it on later rows as well.
HeaderColumns resolveHeader(const std::vector<Field>& cells,
                            const std::vector<std::string>& spec,
                            ListPlace::Unit unit) {
  HeaderColumns result;
  std::vector<std::string> names;
  names.reserve(cells.size());
  for (const Field& cell : cells)
    names.push_back(lowercase(trimmed(cell.text, cell.size)));

  const bool byName = spec.empty();
  std::array<std::size_t, 3> found = {kNone, kNone, kNone};
  std::size_t missing = kNone, foundCount = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    if (!byName && isNoColumn(spec[k])) {
      found[k] = kNoColumn;
      ++foundCount;
      // Without this, the test for kNone below would report a column left out on purpose as
      // missing.
      continue;
    }
    // Names are tried before positions: the entry "B" takes a column headed "b", and means the
    // second column only when no header has that name.
    const std::string wanted = byName ? kHeaderNames[k] : lowercase(spec[k]);
    for (std::size_t i = 0; i < names.size(); ++i) {
      // Both spellings count for one field, so a header with "DCS name" and "dcs_name" holds it
      // twice and is refused.
      if (names[i] != wanted && !(byName && names[i] == kFrameNames[k]))
        continue;
      if (found[k] != kNone) {
        result.problem =
            twice(byName ? kShownNames[k] : spec[k], found[k], i, unit);
        result.twice = true;
        return result;
      }
      found[k] = i;
    }
    if (found[k] == kNone && !byName) {
      const std::size_t index = columnIndexOf(spec[k]);
      // A position must lie within the row, as names[found[k]] is read further down. With five
      // cells the entry "7" gives index 6 and is refused here; kNone passes on, to be reported as
      // a name the header lacks.
      if (index != kNone && index >= cells.size()) {
        result.problem = "the header has " + std::to_string(cells.size()) +
                         (cells.size() == 1 ? " column" : " columns") +
                         ", and --columns names " + columnLabel(index, unit) +
                         " (it holds " + shownCells(cells) + ")";
        return result;
      }
      found[k] = index;
    }
    if (found[k] == kNone) {
      if (missing == kNone) missing = k;
    } else {
      ++foundCount;
    }
  }
  if (missing != kNone) {
    if (byName && foundCount == 0)
      result.problem =
          "the first row is no header naming \"Model name\", \"DCS name\" "
          "and \"Units\" (it holds " +
          shownCells(cells) + ")";
    else
      result.problem =
          "the header has no column \"" +
          (byName ? std::string(kShownNames[missing]) : spec[missing]) +
          "\" (it holds " + shownCells(cells) + ")";
    return result;
  }

  // A column whose name the header repeats might be the one meant.
  for (std::size_t k = 0; k < 3; ++k) {
    if (found[k] == kNoColumn) continue;
    const std::string& name = names[found[k]];
    // An unnamed column picked by position may have other unnamed columns beside it.
    if (name.empty()) continue;
    // Fields matched by name were checked for repeats above, so this catches columns picked by
    // position: with the headers Tag, DCS, Tag and the entry "1", columns 1 and 3 clash.
    for (std::size_t i = 0; i < names.size(); ++i)
      if (i != found[k] && names[i] == name) {
        const Field& cell = cells[found[k]];
        result.problem =
            twice(trimmed(cell.text, cell.size), std::min(i, found[k]),
                  std::max(i, found[k]), unit);
        result.twice = true;
        return result;
      }
  }
  result.columns = found;
  return result;
}

// Must pass before rows are read, as row() and resolveHeader() use three entries of `columns`
// without looking at its size. No entries at all is valid and leaves the choice to the header's
// own names or to the first three columns.
void checkListOptions(const ListOptions& options) {
  if (options.columns.empty()) return;
  if (options.columns.size() != 3)
    throw UsageError(
        "--columns names three columns: MODEL,DCS,UNITS (header names, "
        "numbers from 1 or letters)");
  if (std::all_of(options.columns.begin(), options.columns.end(), isNoColumn))
    throw UsageError("--columns \"-,-,-\" names no column: give at least one");
  for (const std::string& entry : options.columns) {
    if (isNoColumn(entry)) continue;
    const std::size_t index = columnIndexOf(entry);
    if (!entry.empty() && std::all_of(entry.begin(), entry.end(), [](char c) {
          return c >= '0' && c <= '9';
        })) {
      // 0 wraps round to kNone and 16385 gives kMaxColumns, so both ends of the range are caught.
      if (index == kNone || index >= kMaxColumns)
        throw UsageError("--columns \"" + entry +
                         "\": column numbers run from 1 to 16384");
      continue;
    }
    // Without a header, row() turns entries straight into indexes, and the kNone of a name would
    // then read as a "-".
    if (index == kNone && !options.header)
      throw UsageError("--columns \"" + entry +
                       "\" is a header name, but --no-header says the list "
                       "has none: give column numbers or letters");
  }
}

// Keeps references to `name` and `options`, so both must outlive this object; `source` is copied.
RowRules::RowRules(const std::string& name, const ListOptions& options,
                   const RowSource& source)
    : m_name(name), m_options(options), m_source(source) {}

std::string RowRules::columnName(std::size_t index) const {
  // Before a header is read, a column is no tag field yet; without one,
  // the first three columns (or those --columns names) are the tag's.
  const bool tagColumns = m_columnsKnown || !m_options.header;
  // Where two fields read the same column, the first in the tag's order names it.
  for (std::size_t k = 0; k < 3 && tagColumns; ++k)
    if (!m_source.dump && m_columns[k] == index) return kTextNames[k];
  std::string name = columnLabel(index, m_source.unit);
  if (index < m_header.size() && !m_header[index].empty())
    name += " (\"" + m_header[index] + "\")";
  return name;
}

// Stepping over a faulty row takes index + 1, since the row itself must be skipped too: with two
// rows before it, the hint says 3. Once the columns are known there is no header left to reach,
// and no hint is added.
std::string RowRules::faultText(const RecordFault& fault,
                                std::size_t index) const {
  const std::string column = columnName(fault.field);
  std::string text =
      fault.kind == RecordFault::kUnclosedQuote
          ? "the quote that opens " + column +
                " is never closed (a quote inside a quoted field is written "
                "\"\")"
          : "text follows the closing quote of " + column +
                " (a quote inside a quoted field is written \"\")";
  // A quote never closed takes the rest of the list into its field, so
  // no count of rows to skip steps over it.
  if (!m_columnsKnown && fault.kind == RecordFault::kUnclosedQuote)
    text +=
        "; its field runs to the end of the list, so --skip-rows cannot step "
        "over it: close the quote";
  else if (!m_columnsKnown && m_options.header)
    text += "; if this " +
            std::string(m_source.unit == ListPlace::kRow ? "row" : "line") +
            " comes before the header, give --skip-rows " +
            std::to_string(index + 1) + " to step over it";
  return text;
}

// Throws in every case, and places the error at the row first refused, not at the row being read
// when the search ends.
void RowRules::refuseHeader(const std::string& hint) const {
  throw DataError(
      m_name, place(m_refusedLine),
      m_refusal + (hint.empty() ? ": give --columns MODEL,DCS,UNITS (header "
                                  "names, numbers from 1 or letters), or "
                                  "--no-header if the list has no header"
                                : "; " + hint));
}

void RowRules::readHeader(const std::vector<Field>& cells, std::size_t line,
                          std::size_t index) {
  const HeaderColumns header =
      resolveHeader(cells, m_options.columns, m_source.unit);
  // A repeated name is refused at once, without a search of the rows below: the row does name the
  // columns, but leaves open which one is meant.
  if (header.twice)
    throw DataError(m_name, place(line),
                    header.problem + ": rename one of them");
  if (!header.problem.empty()) {
    // Refused once the rows that follow show whether one of them would do.
    m_refusal = header.problem;
    // From here on a non-empty m_refusal tells row() that it is searching, not reading.
    m_refusedLine = line;
    m_refusedIndex = index;
    return;
  }
  m_columnsKnown = true;
  m_columns = header.columns;
  m_headerIndex = index;
  // Kept to name columns in messages, which are one line each.
  m_width = 0;
  // The width ends at the last header cell that is not blank, so trailing separators add nothing:
  // "Model name,DCS name,Units,," gives 3, and a text below the empty cells is refused as lost.
  for (std::size_t i = 0; i < cells.size(); ++i) {
    std::string name(cells[i].text, cells[i].size);
    for (char& c : name)
      if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    if (!trimmed(name.data(), name.size()).empty()) m_width = i + 1;
    m_header.push_back(std::move(name));
  }
  // A column picked by position may have a blank header past that width; without this, isTag()
  // would refuse the very texts it should read.
  for (std::size_t column : m_columns)
    if (column != kNoColumn) m_width = std::max(m_width, column + 1);
}

// When this returns true, the pointers in `tag` lead into `cells` or to constants of this file, so
// they last no longer than the caller's row. When it returns false, `tag` holds nothing to use.
bool RowRules::row(const std::vector<Field>& cells, std::size_t line,
                   std::size_t index, std::array<const Field*, 3>& tag) {
  if (!m_columnsKnown) {
    // Counted before any row is skipped, so that end() can tell a list without rows from one that
    // --skip-rows used up.
    m_rowsSeen = std::max(m_rowsSeen, index + 1);
    if (!m_refusal.empty()) {
      // With the refused row at index 0, rows 1 to 19 are tried and row 20 ends the search. The
      // subtraction is unsigned, so an index below the refused one would wrap and end it as well.
      if (index - m_refusedIndex >= kHeaderSearch) refuseHeader("");
      // A later row that would do is not taken as the header; it only makes the advice exact, as
      // its index is the number of rows to skip.
      if (!isBlankRow(cells, m_source.spacesBlank) &&
          resolveHeader(cells, m_options.columns, m_source.unit)
              .problem.empty())
        refuseHeader(
            std::string(m_source.unit == ListPlace::kRow ? "row " : "line ") +
            std::to_string(line) + " holds the header: give --skip-rows " +
            std::to_string(index));
      return false;
    }
    if (index < m_options.skipRows) return false;
    if (isBlankRow(cells, m_source.spacesBlank)) return false;
    if (m_source.dump) {
      // The labels of a dump line stand at 0, 2 and 4, its texts between them. No header is looked
      // for, whatever the options say, and this same row goes on to be read as a tag.
      m_columns = {1, 3, 5};
      m_width = 6;
      m_columnsKnown = true;
    } else if (m_options.header) {
      readHeader(cells, line, index);
      return false;
    } else {
      // Without --columns the first three columns are read, and a text
      // past them would be lost; with it, the user has said which columns
      // matter, as a header does, and the others are let be.
      if (m_options.columns.empty()) {
        m_width = 3;
      } else {
        for (std::size_t k = 0; k < 3; ++k)
          m_columns[k] = isNoColumn(m_options.columns[k])
                             ? kNoColumn
                             : columnIndexOf(m_options.columns[k]);
        // The largest index there is, so isTag() finds no cell past the width.
        m_width = kNoColumn;
      }
      m_columnsKnown = true;
    }
  }
  // Must come before isTag(), which would refuse a blank line in a dump for lacking its six cells.
  if (isBlankRow(cells, m_source.spacesBlank)) return false;
  if (!isTag(cells, line, tag)) return false;
  m_tagRead = true;
  if (!m_options.header && !m_source.dump) {
    for (std::size_t i = m_filled; i < cells.size(); ++i)
      if (!isEmpty(cells[i])) m_filled = i + 1;
    for (std::size_t column : m_columns)
      if (column != kNoColumn) m_filled = std::max(m_filled, column + 1);
  }
  // The row is counted once, however many of its cells are stray, and is still returned as a tag.
  // The list is refused only in end(), so no tag is final before that returns.
  for (std::size_t column : m_columns)
    if (column != kNoColumn && column < cells.size() && cells[column].stray) {
      if (m_strayLines.size() < kStrayLinesShown)
        m_strayLines.push_back(
            (m_source.unit == ListPlace::kRow ? "row " : "line ") +
            std::to_string(line) + " (" + columnName(column) + ")");
      ++m_strayCount;
      break;
    }
  return true;
}

void RowRules::end() {
  if (!m_refusal.empty()) refuseHeader("");
  if (m_strayCount > 0) {
    std::string lines;
    for (const std::string& line : m_strayLines)
      lines += (lines.empty() ? "" : ", ") + line;
    // With 23 such rows, 20 are named and ", and 3 more" follows.
    if (m_strayCount > m_strayLines.size())
      lines += ", and " + std::to_string(m_strayCount - m_strayLines.size()) +
               " more";
    const std::string unit = m_source.unit == ListPlace::kRow ? "row" : "line";
    throw DataError(m_name,
                    std::to_string(m_strayCount) + " " + unit +
                        (m_strayCount == 1 ? " holds" : "s hold") +
                        " text after the closing quote of a column read (a "
                        "quote inside a quoted field is written \"\"): " +
                        lines);
  }
  // An empty list is an empty list; one skipped whole is likely a mistake.
  if (!m_columnsKnown && m_options.skipRows > 0 && m_rowsSeen > 0)
    throw DataError(m_name, "holds no row to read past the " +
                                std::to_string(m_options.skipRows) +
                                " that --skip-rows skips (it has " +
                                std::to_string(m_rowsSeen) + ")");
}

// A text row that came out as a single cell was probably split at the wrong character. The first
// of tab, comma and semicolon that it holds gives the hint; the separator in use is passed over,
// since a quoted cell may hold it as text.
std::string RowRules::separatorHint(const std::vector<Field>& cells) const {
  if (cells.size() != 1 || m_source.dump || m_source.unit == ListPlace::kRow)
    return "";
  const Field& only = cells[0];
  auto holds = [&only](char c) {
    return std::memchr(only.text, c, only.size) != nullptr;
  };
  if (m_source.separator != '\t' && holds('\t'))
    return " (it holds tabs: give --delimiter tab, or --format tsv)";
  if (m_source.separator != ',' && holds(','))
    return " (it holds commas: give --format csv, or name the list .csv)";
  if (m_source.separator != ';' && holds(';'))
    return " (it holds semicolons: give --delimiter ';')";
  return "";
}

// The order of the checks matters: a text past the width is refused even when the tag cells are
// empty, and a row with no tag cell filled is passed over before short rows are refused.
bool RowRules::isTag(const std::vector<Field>& cells, std::size_t line,
                     std::array<const Field*, 3>& tag) const {
  if (m_source.dump) {
    // The size is tested first, so that the labels compared after it are there.
    if (cells.size() != 6 || std::strcmp(cells[0].text, "Name:") != 0 ||
        std::strcmp(cells[2].text, "DCS Name:") != 0 ||
        std::strcmp(cells[4].text, "Units:") != 0)
      throw DataError(m_name, place(line),
                      "not a dump line (\"Name:<TAB>model<TAB>DCS "
                      "Name:<TAB>dcs<TAB>Units:<TAB>units\")");
  }
  // No text is left behind: a cell no column reads must be empty.
  for (std::size_t i = m_width; i < cells.size(); ++i)
    if (!isEmpty(cells[i]))
      throw DataError(m_name, place(line, i + 1),
                      columnLabel(i, m_source.unit) + " holds " +
                          shown(cells[i].text, cells[i].size) + ", past " +
                          (m_header.empty() ? "the last column read ("
                                            : "the header's last column (") +
                          columnId(m_width - 1, m_source.unit) +
                          "); its text would be lost");

  // A row whose tag cells are empty holds no tag, whatever its other
  // columns hold.
  bool any = false;
  // kNoColumn is larger than any row's size, so a "-" column never counts as filled and its
  // default text alone makes no tag.
  for (std::size_t column : m_columns)
    if (column < cells.size() && !isEmpty(cells[column])) any = true;
  if (!any) return false;

  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t column = m_columns[k];
    if (column == kNoColumn) {
      tag[k] = &kDefaultCells[k];
      continue;
    }
    if (column >= cells.size()) {
      // The missing cell becomes an empty text, not the "Unknown" that a "-" column may give.
      if (m_source.shortRowsPadded) {
        tag[k] = &kEmptyCell;
        continue;
      }
      throw DataError(m_name, place(line, column + 1),
                      "has " + std::to_string(cells.size()) +
                          (cells.size() == 1 ? " column; " : " columns; ") +
                          "no cell for " + kTextNames[k] +
                          separatorHint(cells) +
                          (m_options.header || m_tagRead
                               ? ""
                               : "; if the list's rows begin below comment "
                                 "or title lines, give --skip-rows with the "
                                 "number of lines above them"));
    }
    const Field& cell = cells[column];
    // A NUL would end the text early wherever it is read as a C string.
    if (m_source.mayHoldNul && std::memchr(cell.text, '\0', cell.size))
      throw DataError(m_name, place(line, column + 1),
                      std::string(kTextNames[k]) + kHolds[k] + " a NUL byte");
    // The limit counts bytes, not characters, and a text of exactly that length passes.
    if (cell.size > OvTagMaxTextLength)
      throw DataError(m_name, place(line, column + 1),
                      std::string(kTextNames[k]) + kIs[k] + " " +
                          std::to_string(cell.size) +
                          " bytes long; a tag text holds at most " +
                          std::to_string(OvTagMaxTextLength));
    tag[k] = &cell;
  }
  return true;
}

}  // namespace ruvo_lists
