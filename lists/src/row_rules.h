// The rules a list's rows follow, whatever they were read from (CSV and
// tab-separated records, a workbook's rows): rows skipped, the header and
// the columns it yields, blank rows, and no text left behind.
#ifndef RUVO_LISTS_ROW_RULES_H
#define RUVO_LISTS_ROW_RULES_H

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "ruvo_lists/delimited_text.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/tag_list.h"
#include "ruvo_lists/workbook.h"

namespace ruvo_lists {

// A field of --columns that names no column: "-".
constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);

// How a text list is laid out: the separator its rows are split at,
// whether a first "sep=" line names it, whether it is the library's dump.
struct TextShape {
  char separator = ',';
  bool sepLine = false;
  bool dump = false;
};
TextShape textShapeOf(const std::string& name, const std::string& text,
                      const ListOptions& options);

// The kind of workbook `bytes` (a list named `name`) is, by its bytes or
// by the suffix of its name; kNone for a text list.
WorkbookKind listWorkbookKind(const std::string& name,
                              const std::string& bytes);

// What the rows come from, and so how they are read and named.
struct RowSource {
  ListPlace::Unit unit = ListPlace::kLine;  // a workbook's are rows
  // A row of unquoted cells of nothing but spaces and tabs is blank, as a
  // text line of them is; a workbook's cell of spaces is a text.
  bool spacesBlank = true;
  // Cells missing at a row's end are empty (a workbook stores none);
  // a text list's row is refused.
  bool shortRowsPadded = false;
  bool mayHoldNul = true;  // whether cells need a search for NUL bytes
  bool dump = false;       // the library's dump lines
  char separator = 0;      // a text list's, for hints; 0 for a workbook
};

// The columns a header row yields under `spec` (ListOptions::columns), or,
// when `problem` is not empty, why it yields none.
struct HeaderColumns {
  std::array<std::size_t, 3> columns = {0, 1, 2};
  std::string problem;
  bool twice = false;  // the problem: a column's name repeats
};
HeaderColumns resolveHeader(const std::vector<Field>& cells,
                            const std::vector<std::string>& spec,
                            ListPlace::Unit unit);

// Whether `cells` is a blank row: every cell empty (not ""), or with
// `spacesBlank`, every cell unquoted spaces and tabs.
bool isBlankRow(const std::vector<Field>& cells, bool spacesBlank);

// "column 4" in a text list, "column D" in a workbook; `index` from 0.
std::string columnLabel(std::size_t index, ListPlace::Unit unit);

class RowRules {
 public:
  RowRules(const std::string& name, const ListOptions& options,
           const RowSource& source);

  // Reads one row: `line` is how messages place it, `index` the number of
  // rows before it (as --skip-rows counts). Returns whether it is a tag;
  // `tag` then points at its three cells, in OvTag's order. Throws
  // DataError.
  bool row(const std::vector<Field>& cells, std::size_t line, std::size_t index,
           std::array<const Field*, 3>& tag);

  // After the last row. Throws DataError when the header was refused, or
  // when --skip-rows left no row to read.
  void end();

  // How messages name column `index` (from 0) of the rows.
  std::string columnName(std::size_t index) const;

  // What a record fault (from `index` rows read) is, for a message that
  // names its line: a fault in a row above a header not yet found says
  // how to step over that row.
  std::string faultText(const RecordFault& fault, std::size_t index) const;

  // Once the columns are known: the model name's, the DCS name's and the
  // units' column (kNoColumn for a "-" of --columns).
  const std::array<std::size_t, 3>& columns() const { return m_columns; }
  bool columnsKnown() const { return m_columnsKnown; }
  // The header's cells (control characters as spaces); empty without one.
  const std::vector<std::string>& header() const { return m_header; }
  // The header's index (as `row` counts) or kNoColumn without one.
  std::size_t headerIndex() const { return m_headerIndex; }

 private:
  ListPlace place(std::size_t line, std::size_t column = 0) const {
    return ListPlace{m_source.unit, line, column};
  }
  void readHeader(const std::vector<Field>& cells, std::size_t line,
                  std::size_t index);
  void refuseHeader(const std::string& hint) const;
  bool isTag(const std::vector<Field>& cells, std::size_t line,
             std::array<const Field*, 3>& tag) const;
  std::string separatorHint(const std::vector<Field>& cells) const;

  const std::string& m_name;
  const ListOptions& m_options;
  const RowSource m_source;
  bool m_columnsKnown = false;
  std::array<std::size_t, 3> m_columns = {0, 1, 2};
  std::size_t m_width = 3;            // cells past it must be empty
  std::vector<std::string> m_header;  // the header's cells, if it has one
  // A refused header, held while the rows that follow are searched for
  // one: its problem, line and index.
  std::string m_refusal;
  std::size_t m_refusedLine = 0;
  std::size_t m_refusedIndex = 0;
  std::size_t m_rowsSeen = 0;  // before the columns are known
  std::size_t m_headerIndex = static_cast<std::size_t>(-1);
  // Rows whose tag cells hold text after a closing quote: the first
  // lines, and how many, refused together by end().
  std::vector<std::string> m_strayLines;
  std::size_t m_strayCount = 0;
};

}  // namespace ruvo_lists

#endif  // RUVO_LISTS_ROW_RULES_H
