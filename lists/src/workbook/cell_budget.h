// How much room a sheet's cells may take once read, against the bytes of
// the workbook they come from. A few bytes of a workbook can stand for a
// great many cells (repeated rows and cells, one shared text in every cell,
// a merged range's value in each cell it covers), so each reader asks for
// the room before it copies a text out, and is refused past the bounds.
#ifndef RUVO_LISTS_WORKBOOK_CELL_BUDGET_H
#define RUVO_LISTS_WORKBOOK_CELL_BUDGET_H

#include <cstdint>

namespace ruvo_lists {
namespace workbook {

class CellBudget {
 public:
  // For a workbook of `workbookBytes` bytes.
  explicit CellBudget(std::uint64_t workbookBytes);

  // Begins the tally of row `number`, the row a reader reads.
  void startRow(std::uint64_t number) { m_row = {number, 0}; }

  // Room in that row for `cells` more cells holding `bytes` of text
  // together. Throws Fault past what a row or the sheet may take.
  void take(std::uint64_t cells, std::uint64_t bytes) {
    take(m_row, cells, bytes);
  }

  // Room for `copies` more copies of that row, as taken so far. Throws
  // Fault past what the sheet may take.
  void repeatRow(std::uint64_t copies);

  // The same for a row that only merged ranges fill, apart from the row
  // being read.
  void startRowApart(std::uint64_t number) { m_apart = {number, 0}; }
  void takeApart(std::uint64_t cells, std::uint64_t bytes) {
    take(m_apart, cells, bytes);
  }

 private:
  struct Tally {
    std::uint64_t number = 0, taken = 0;
  };
  void take(Tally& row, std::uint64_t cells, std::uint64_t bytes);
  void takeSheet(std::uint64_t cost, std::uint64_t number,
                 std::uint64_t copies);

  std::uint64_t m_workbookBytes, m_rowLimit, m_sheetLimit;
  std::uint64_t m_sheet = 0;
  Tally m_row, m_apart;
};

}  // namespace workbook
}  // namespace ruvo_lists

#endif  // RUVO_LISTS_WORKBOOK_CELL_BUDGET_H
