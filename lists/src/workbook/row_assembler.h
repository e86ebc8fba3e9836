// Turns the cells a sheet's reader finds into the rows handed to the
// caller: rows in order, trailing empty cells dropped, rows with no text
// left out, and every cell of a merged range showing its top-left value.
#ifndef RUVO_LISTS_WORKBOOK_ROW_ASSEMBLER_H
#define RUVO_LISTS_WORKBOOK_ROW_ASSEMBLER_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cell_budget.h"
#include "cell_text.h"
#include "ruvo_lists/workbook.h"

namespace ruvo_lists {
namespace workbook {

class RowAssembler {
 public:
  // For the rows of a workbook of `workbookBytes` bytes.
  RowAssembler(const std::function<void(SheetRow&)>& onRow,
               std::uint64_t workbookBytes);

  // A merged range. Its top-left value is taken when row() is given that
  // row, so a range must be added before its first row. Throws Fault past
  // the bounds of limits.h.
  void addMerge(CellPlace first, CellPlace last);

  // The cells of row `number` (cells[0] is column A), after every row
  // given before. Rows not given are empty, unless a merge covers them.
  // Throws Fault when `number` does not follow the previous row.
  void row(std::uint32_t number, std::vector<std::string> cells);

  // Hands on the rows merged ranges cover below the last row given.
  void finish();

  std::uint32_t lastRow() const { return m_last; }

  // The room the rows' cells may take, which a reader asks for before it
  // copies a text into a row, and row() before a merged range's value.
  CellBudget& budget() { return m_budget; }

 private:
  struct Merge {
    CellPlace first, last;
    std::string value;
  };
  void fill(std::uint32_t number, std::vector<std::string>& cells, bool apart);
  void emit(std::uint32_t number, std::vector<std::string>& cells);
  void fillBefore(std::uint64_t end);
  void sortPending();

  const std::function<void(SheetRow&)>& m_onRow;
  CellBudget m_budget;
  // By first row from m_next, the next to start, once m_sorted.
  std::vector<Merge> m_pending;
  std::size_t m_next = 0;
  bool m_sorted = true;
  std::vector<Merge> m_active;  // started, with a value to show
  std::size_t m_merges = 0;
  std::uint64_t m_mergedCells = 0;
  std::uint32_t m_last = 0;
  SheetRow m_row;
};

}  // namespace workbook
}  // namespace ruvo_lists

#endif  // RUVO_LISTS_WORKBOOK_ROW_ASSEMBLER_H
