// A list read as rows of cells that keeps every byte it was read from, so
// that it can be written back with only the cells that changed written
// anew: the rows above the header, the header, every row's bytes and line
// end, its separator, quoting, encoding and byte-order mark.
//
// The rows are read exactly as readTagList reads them (the same options,
// separator, header and rules), so the rows holding a tag are the tags
// import reads, in order. A workbook's rows are its cells' texts: written
// back, a sheet keeps its texts, not its formatting.
#ifndef RUVO_LISTS_LIST_ROWS_H
#define RUVO_LISTS_LIST_ROWS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ruvo_lists/tag_list.h"
#include "ruvo_lists/text_encoding.h"

namespace ruvo_lists {

struct Field;

class ListRows {
 public:
  // The column of a field --columns gives as "-": none.
  static constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);

  // What a row is to the list.
  enum class RowKind : std::uint8_t {
    kAbove,   // skipped by --skip-rows, or blank, before the header
    kHeader,  // the header row
    kBlank,   // a blank row after the header
    kEmpty,   // a row whose tag cells are all empty: it holds no tag
    kTag,     // a row holding a tag
  };

  struct Row {
    std::uint32_t begin;      // the row's first byte in text()
    std::uint32_t end;        // past its last cell, before its line end
    std::uint32_t next;       // past its line end: where the next row begins
    std::uint32_t firstCell;  // its first cell's index (see raw())
    std::uint32_t cellCount;
    std::uint32_t line;  // the line (a workbook's row) it begins on
    RowKind kind;
    // Every quoted cell of the row is a text in quotes with no quote
    // inside it, nor anything after it: see plainText().
    bool plainQuotes;
  };

  // How the list was written, which a rewritten list keeps.
  struct Form {
    bool workbook = false;  // the rows are a sheet's cell texts
    Encoding encoding = Encoding::kUtf8;
    bool utf8Bom = false;   // began with EF BB BF
    bool utf16Be = false;   // UTF-16 with the mark FE FF (else FF FE)
    bool utf16Bom = false;  // UTF-16 with a byte-order mark
    char separator = ',';
    bool quoting = true;         // false for the library's dump lines
    std::string lineEnd = "\n";  // what rows added end in: the last row's
    std::string sheet;           // the name of a workbook's sheet read
  };

  // Reads the list named `name` from `bytes` as readTagList does with
  // `options`. Throws DataError (readTagList's refusals) and UsageError.
  static ListRows read(const std::string& name, std::string&& bytes,
                       const ListOptions& options);

  const std::string& name() const { return m_name; }
  const Form& form() const { return m_form; }

  // The list's text as UTF-8, which every row and cell spans (a
  // workbook's: its cells' texts, each ended by a NUL); the bytes before
  // the first row (a "sep=" line) are text().substr(0,
  // rows().front().begin).
  const std::string& text() const { return m_text; }
  const std::vector<Row>& rows() const { return m_rows; }

  std::size_t rowCount() const { return m_rows.size(); }
  std::size_t cellCount(std::size_t row) const { return m_rows[row].cellCount; }

  // Cell `column` of row `row` as it stands in the list (quotes and all);
  // empty past the row's last cell.
  // Inline: merges of lists ask it for every cell of millions of rows.
  std::string_view raw(std::size_t row, std::size_t column) const {
    const Row& r = m_rows[row];
    if (column >= r.cellCount) return {};
    const std::size_t begin =
        column == 0 ? r.begin : m_ends[r.firstCell + column - 1] + 1;
    return std::string_view(m_text.data() + begin,
                            m_ends[r.firstCell + column] - begin);
  }
  // That cell's text, in a row whose quotes are plain (Row::plainQuotes):
  // its bytes, a quoted one's without its quotes. Inline, as raw() is.
  std::string_view plainText(std::size_t row, std::size_t column) const {
    const std::string_view cell = raw(row, column);
    if (m_form.quoting && !cell.empty() && cell.front() == '"')
      return cell.substr(1, cell.size() - 2);
    return cell;
  }
  // Whether that cell is quoted.
  bool quoted(std::size_t row, std::size_t column) const;
  // That cell's text, as import reads it: unquoted, "" read as ". Points
  // into text(), or into `scratch` when unquoting changed it.
  std::string_view text(std::size_t row, std::size_t column,
                        std::string& scratch) const;

  // The header row, if the list has one.
  std::optional<std::size_t> headerRow() const { return m_header; }
  // The number of columns: the header's, or the widest row's without one.
  std::size_t columnCount() const { return m_columnCount; }
  // The header's cells, trimmed of spaces and tabs ("" without a header
  // for every column); how rows are matched by column name.
  const std::vector<std::string>& columnNames() const { return m_names; }
  // The column the header names `name` (trimmed, any ASCII case), if one.
  std::optional<std::size_t> columnNamed(const std::string& name) const;

  // The model name's, DCS name's and units' columns; kNoColumn for a
  // field --columns gives as "-".
  const std::array<std::size_t, 3>& tagColumns() const { return m_tagColumns; }

  // The rows that hold a tag, in the order import reads their tags.
  std::vector<std::size_t> tagRows() const;
  // For each column, whether any row that holds a tag has a text there
  // (a quoted empty text is none).
  const std::vector<bool>& columnsHoldingText() const { return m_holds; }

 private:
  std::string m_name;
  Form m_form;
  std::string m_text;
  std::vector<Row> m_rows;
  // Where each cell ends in m_text, the rows' cells one after the other:
  // a row's first cell begins with the row, each other one byte (the
  // separator) past the end of the one before it. Four bytes a cell.
  std::vector<std::uint32_t> m_ends;
  std::optional<std::size_t> m_header;
  std::size_t m_columnCount = 0;
  std::vector<std::string> m_names;
  std::array<std::size_t, 3> m_tagColumns = {0, 1, 2};
  std::vector<bool> m_holds;

  // Notes the columns in which a row that holds a tag, read as `fields`,
  // has a text.
  void noteTexts(const std::vector<Field>& fields);
};

// Writes a ListRows back in its own form. Rows are written in the order
// they are given: a row kept is its bytes as they were; a row changed is
// its bytes with only the cells given written anew (the others' bytes as
// they were); a row added has the cells given and every other cell empty.
// A text written anew is quoted as its column's cell was (or, for a row
// added, as the last row kept quoted that column), and always where it
// must be (a separator, quote, CR or LF). The whole is encoded as the list
// was, with its byte-order mark, when finish() is called.
class ListRowsWriter {
 public:
  using Edits = std::vector<std::pair<std::size_t, std::string>>;

  // With `stream`, a UTF-8 text list is written to it as the rows are
  // given, a MiB at a time, rather than held whole until finish(): the
  // caller has made sure that no row given will be refused.
  explicit ListRowsWriter(const ListRows& rows, std::ostream* stream = nullptr);

  // The bytes before the first row ("sep=;"), written by the first call.
  void keep(std::size_t row);
  void change(std::size_t row, const Edits& edits);
  // A new row of columnCount() cells; `edits` by column, texts in UTF-8.
  void add(const Edits& edits);

  // Writes it all to `out`. Throws DataError naming the list and line
  // when its encoding cannot hold a text written anew.
  void finish(std::ostream& out);

 private:
  static constexpr std::size_t kSpill = std::size_t{1} << 20;

  void begin();
  void spill();
  void endRowIfOpen();
  void appendCell(const std::string& text, bool quote);

  const ListRows& m_rows;
  std::ostream* m_stream = nullptr;
  std::string m_out;  // UTF-8, or the workbook's rows as cells
  bool m_begun = false;
  bool m_openEnd = false;  // the last row written has no line end
  static constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);
  std::size_t m_lastTag = kNoRow;  // the last row of a tag written, which
                                   // rows added are quoted like
  std::uint32_t m_lastLine = 0;
  // A workbook's rows: their sheet row numbers and cells.
  std::vector<std::pair<std::uint32_t, std::vector<std::string>>> m_sheet;
};

}  // namespace ruvo_lists

#endif  // RUVO_LISTS_LIST_ROWS_H
