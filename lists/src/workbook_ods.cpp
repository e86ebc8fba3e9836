// Reading the first (or a named) sheet of an OpenDocument spreadsheet.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "workbook/cell_text.h"
#include "workbook/limits.h"
#include "workbook/readers.h"
#include "workbook/row_assembler.h"
#include "workbook/xml_stream.h"
#include "workbook/zip_entries.h"

namespace ruvo_lists {
namespace workbook {

namespace {

// Streams content.xml and turns one of its tables into numbered rows of texts. readOds opens the
// archive and lets parseEntry drive TableCells, whose callbacks pick the table, gather a cell's
// text, then close cells into m_cells and rows into the RowAssembler. Which branch an element
// takes depends on m_inTable and m_depthInCell. Empty cells and rows live on as counts, so a
// position is what was stored, plus the empties pending, plus one. finish() is called after the
// parse, once a table was found.
bool is(const char* name, const char* wanted) {
  return std::strcmp(name, wanted) == 0;
}

// A repeat or span count, 1 when absent. 0 is none: a repeat of nothing,
// which no writer makes, would wrap the counts that follow.
std::uint64_t positiveCount(const char* value, const char* what) {
  const std::uint64_t count = countAttribute(value, 1, what);
  // countAttribute lets "0" through, so it is refused here: m_cellRepeat - 1 in endCell would
  // otherwise become 2^64 - 1.
  if (count == 0)
    throw Fault(std::string("holds the ") + what + " \"" + value +
                "\", which is not a count");
  return count;
}

// The rows of one table of content.xml. Runs of repeated rows and cells are
// counted, not materialised, while they are empty; repeated text is bounded.
class TableCells : public XmlHandler {
 public:
  TableCells(const std::string& sheet, RowAssembler& rows)
      : m_sheet(sheet), m_rows(rows) {}

  void start(const char* name, const char** attributes) override {
    // Elements nested in a cell go to startInCell, so a table within a cell is not taken for rows
    // of this one. For a cell holding one paragraph the depth goes 1, 2, then 1 as the paragraph
    // ends and 0 as the cell does.
    if (m_depthInCell > 0) {
      ++m_depthInCell;
      startInCell(name, attributes);
      return;
    }
    if (!m_inTable) {
      if (is(name, "table")) startTable(attribute(attributes, "name"));
      return;
    }
    if (is(name, "table-row")) {
      m_rowRepeat = positiveCount(attribute(attributes, "number-rows-repeated"),
                                  "row repeat count");
      m_cells.clear();
      // Empty cells that ended the row before may still be counted here; dropping them keeps this
      // row's columns from shifting.
      m_pendingEmpty = 0;
      m_column = 0;
      // After 2 rows stored and an empty row repeated 5 times, this row is 2 + 5 + 1 = 8.
      m_rows.budget().startRow(m_rows.lastRow() + m_emptyRows + 1);
    } else if (is(name, "table-cell") || is(name, "covered-table-cell")) {
      startCell(is(name, "table-cell"), attributes);
    }
  }

  void end(const char* name) override {
    if (m_depthInCell > 0) {
      if (--m_depthInCell == 0) {
        endCell();
      } else {
        endInCell(name);
      }
      return;
    }
    if (!m_inTable) return;
    if (is(name, "table-row")) {
      endRow();
    } else if (is(name, "table")) {
      m_done = true;
    }
  }

  void text(const char* data, std::size_t size) override {
    // White space between paragraphs and the text of annotations fail this test, so neither ends
    // up in the cell.
    if (m_paragraph && m_note == 0) appendText(data, size);
  }
  bool done() const override { return m_done; }

  const std::vector<std::string>& names() const { return m_names; }
  // m_inTable is not reset at the table's end, so this still answers after the parse.
  bool found() const { return m_inTable; }
  const std::string& chosen() const { return m_chosen; }

 private:
  void startTable(const char* name) {
    const std::string shown = name ? name : "";
    // An empty m_sheet takes the first table met. Otherwise the names passed over are kept, up to
    // kMaxSheets, for the message of noSuchSheet.
    if (m_sheet.empty() || shown == m_sheet) {
      m_inTable = true;
      m_chosen = shown;
    } else if (m_names.size() < kMaxSheets) {
      m_names.push_back(shown);
    }
  }

  void startCell(bool owner, const char** attributes) {
    m_depthInCell = 1;
    m_cellRepeat =
        positiveCount(attribute(attributes, "number-columns-repeated"),
                      "column repeat count");
    m_text.clear();
    m_paragraphs = 0;
    m_valueText.clear();
    // A covered cell lies beneath a merged one and starts no range, but its repeat and text still
    // count, which keeps later columns right.
    if (owner) addSpans(attributes);
    const char* type = attribute(attributes, "value-type");
    const char* value = attribute(attributes, "value");
    const char* string = attribute(attributes, "string-value");
    if (!type) return;
    // The stored value wins over the text shown: a cell showing "12.50 %" with the value 0.125
    // passes on 0.125. A type not handled below, such as a date, leaves m_valueText empty, and
    // endCell then takes the shown text.
    if (is(type, "float") || is(type, "percentage") || is(type, "currency")) {
      if (value) {
        try {
          m_valueText = generalNumber(value);
        } catch (const Fault& fault) {
          throw Fault("cell " + here() + ": " + fault.what());
        }
      }
    } else if (is(type, "boolean")) {
      const char* truth = attribute(attributes, "boolean-value");
      if (truth) m_valueText = is(truth, "true") ? "TRUE" : "FALSE";
    } else if (is(type, "string") && string) {
      m_valueText = string;
    }
  }

  // A cell spanning others: a merged range from here.
  void addSpans(const char** attributes) {
    const std::uint64_t across = positiveCount(
        attribute(attributes, "number-columns-spanned"), "column span");
    const std::uint64_t down =
        positiveCount(attribute(attributes, "number-rows-spanned"), "row span");
    if (across > 1 || down > 1) {
      const std::uint64_t column = m_column + m_pendingEmpty + 1;
      const std::uint64_t row = m_rows.lastRow() + m_emptyRows + 1;
      // Both ends are inclusive: a cell in column 3 spanning 2 ends in column 3 + 2 - 1 = 4. The
      // check runs on 64 bits, before the casts below narrow the numbers.
      if (column + across - 1 > kMaxColumns || row + down - 1 > kMaxRows)
        throw Fault("cell " + here() +
                    " merges cells past the sheet's limits (columns A to "
                    "XFD, rows 1 to 1048576)");
      m_rows.addMerge(
          {static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(row)},
          {static_cast<std::uint32_t>(column + across - 1),
           static_cast<std::uint32_t>(row + down - 1)});
    }
  }

  void startInCell(const char* name, const char** attributes) {
    // Annotations are tested first, so that a note's paragraphs neither add line breaks to the
    // cell nor change m_paragraph.
    if (is(name, "annotation")) {
      ++m_note;
    } else if (m_note > 0) {
      return;
    } else if (is(name, "p") || is(name, "h")) {
      if (m_paragraphs++ > 0) appendText("\n", 1);
      m_paragraph = true;
    } else if (!m_paragraph) {
      return;
    } else if (is(name, "s")) {
      const std::uint64_t spaces =
          countAttribute(attribute(attributes, "c"), 1, "space count");
      // Checked before the string of spaces is made, as a short attribute can ask for billions of
      // them.
      if (spaces > kMaxCellBytes)
        throw Fault("cell " + here() + " holds more than 1 MiB of text");
      appendText(std::string(static_cast<std::size_t>(spaces), ' ').data(),
                 static_cast<std::size_t>(spaces));
    } else if (is(name, "tab")) {
      appendText("\t", 1);
    } else if (is(name, "line-break")) {
      appendText("\n", 1);
    }
  }

  void endInCell(const char* name) {
    if (is(name, "annotation")) {
      --m_note;
    } else if (m_note == 0 && (is(name, "p") || is(name, "h"))) {
      m_paragraph = false;
    }
  }

  void appendText(const char* data, std::size_t size) {
    if (m_text.size() + size > kMaxCellBytes)
      throw Fault("cell " + here() + " holds more than 1 MiB of text");
    m_text.append(data, size);
  }

  std::string here() const {
    // Uses the same sums as addSpans and endCell, so it must be called before the cell's repeat is
    // added to the counts.
    const std::uint64_t row = m_rows.lastRow() + m_emptyRows + 1;
    const std::uint64_t column = m_column + m_pendingEmpty + 1;
    if (row > kMaxRows || column > kMaxColumns)
      return "past the sheet's limits";
    return placeName(
        {static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(row)});
  }

  void endCell() {
    m_paragraph = false;
    std::string text = m_valueText.empty() ? m_text : m_valueText;
    if (text.empty()) {
      m_pendingEmpty += m_cellRepeat;  // never materialised
      return;
    }
    // With "x" in A, an empty cell repeated 3 times and "y" repeated twice, first is 1 + 3 + 1 =
    // 5; m_cells is filled up to 4 and the two copies bring m_column to 6.
    const std::uint64_t first = m_column + m_pendingEmpty + 1;
    if (first + m_cellRepeat - 1 > kMaxColumns)
      throw Fault("cell " + here() +
                  " lies past column XFD, outside a sheet; refused");
    // Limits and budget are settled before m_cells grows, so a huge repeat is refused without
    // taking memory for it. The first copy is no repeat, hence the - 1.
    countRepeats(m_cellRepeat - 1);
    m_rows.budget().take(m_pendingEmpty + m_cellRepeat,
                         m_cellRepeat * text.size());
    m_cells.resize(static_cast<std::size_t>(first - 1));
    for (std::uint64_t i = 0; i < m_cellRepeat; ++i) m_cells.push_back(text);
    m_column = static_cast<std::uint32_t>(m_cells.size());
    m_pendingEmpty = 0;
  }

  void endRow() {
    const std::uint64_t first = m_rows.lastRow() + m_emptyRows + 1;
    // A long run of empty rows at a sheet's end passes here without meeting the row limit, which
    // applies to rows holding text.
    if (m_cells.empty()) {
      m_emptyRows += m_rowRepeat;  // never materialised
      return;
    }
    if (first + m_rowRepeat - 1 > kMaxRows)
      throw Fault("has a row past row 1048576, outside a sheet; refused");
    // A row of 4 cells repeated 3 times adds 2 * 4 = 8. The row check above and the column check
    // in endCell keep the product far below 64 bits.
    countRepeats((m_rowRepeat - 1) * m_cells.size());
    m_rows.budget().repeatRow(m_rowRepeat - 1);
    // m_cells is not moved from, because the same cells serve for each repeat.
    for (std::uint64_t i = 0; i < m_rowRepeat; ++i)
      m_rows.row(static_cast<std::uint32_t>(first + i), m_cells);
    // lastRow() now stands past the empty run, so keeping the count would add it twice.
    m_emptyRows = 0;
  }

  void countRepeats(std::uint64_t cells) {
    m_repeatedCells += cells;
    if (m_repeatedCells > kMaxRepeatedCells)
      throw Fault("repeats its cells more than " +
                  std::to_string(kMaxRepeatedCells) + " times; refused");
  }

  const std::string& m_sheet;
  RowAssembler& m_rows;
  std::vector<std::string> m_names;
  std::string m_chosen;  // the name of the table read
  std::vector<std::string> m_cells;
  std::string m_text, m_valueText;
  std::uint64_t m_rowRepeat = 1, m_cellRepeat = 1;
  std::uint64_t m_pendingEmpty = 0, m_emptyRows = 0, m_repeatedCells = 0;
  // The last column filled, counted from 1; equal to m_cells.size() between the cells of a row.
  std::uint32_t m_column = 0;
  int m_depthInCell = 0, m_note = 0, m_paragraphs = 0;
  bool m_inTable = false, m_paragraph = false, m_done = false;
};

}  // namespace

std::string readOds(const std::string& bytes, const std::string& sheet,
                    const std::function<void(SheetRow&)>& onRow) {
  const ZipEntries zip(bytes);
  RowAssembler rows(onRow, bytes.size());
  TableCells cells(sheet, rows);
  parseEntry(zip, "content.xml", cells);
  if (!cells.found()) {
    // Without a name the first table would have matched, so nothing found means that there is no
    // table at all.
    if (sheet.empty()) throw Fault("holds no sheet");
    noSuchSheet(sheet, cells.names());
  }
  rows.finish();
  return cells.chosen();
}

}  // namespace workbook
}  // namespace ruvo_lists
