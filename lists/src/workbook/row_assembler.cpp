/*
 * Hands a sheet's rows to onRow in ascending order, copying merged values into them on the way. A
 * range waits in m_pending until its first row is given, moves to m_active if its top-left cell
 * has text, and leaves after its last row. Each row() first produces the rows in the gap before it
 * that active ranges cover, then fills and emits its own. finish() must come last, or covered rows
 * below the last one given are lost.
 */
#include "row_assembler.h"

#include <algorithm>

#include "limits.h"

namespace ruvo_lists {
namespace workbook {

// onRow is kept by reference, so the function object must outlive the assembler.
RowAssembler::RowAssembler(const std::function<void(SheetRow&)>& onRow,
                           std::uint64_t workbookBytes)
    : m_onRow(onRow), m_budget(workbookBytes) {}

void RowAssembler::addMerge(CellPlace first, CellPlace last) {
  if (++m_merges > kMaxMerges)
    throw Fault("has more than " + std::to_string(kMaxMerges) +
                " merged ranges; refused");
  m_mergedCells += std::uint64_t{last.row - first.row + 1} *
                   (last.column - first.column + 1);
  if (m_mergedCells > kMaxMergedCells)
    throw Fault("has merged ranges covering more than " +
                std::to_string(kMaxMergedCells) + " cells; refused");
  // A single cell has nothing to copy, though it still counts towards both bounds above.
  if (first.row == last.row && first.column == last.column) return;
  if (!m_pending.empty() && first.row < m_pending.back().first.row)
    m_sorted = false;
  m_pending.push_back({first, last, {}});
}

// Ranges come in any order (bottom-up, say), so they are sorted once, when
// the rows begin, rather than each put in its place as it comes.
void RowAssembler::sortPending() {
  if (m_sorted) return;
  // Stable, so ranges with the same first row keep the order they were added in; where ranges
  // overlap, fill() lets the later one overwrite.
  std::stable_sort(
      m_pending.begin() + static_cast<std::ptrdiff_t>(m_next), m_pending.end(),
      [](const Merge& a, const Merge& b) { return a.first.row < b.first.row; });
  m_sorted = true;
}

// Copies the value of each merged range over `number` into its cells;
// `apart`: a row that only merged ranges fill.
void RowAssembler::fill(std::uint32_t number, std::vector<std::string>& cells,
                        bool apart) {
  for (const Merge& merge : m_active) {
    if (merge.first.row > number || merge.last.row < number) continue;
    const std::uint64_t width = merge.last.column - merge.first.column + 1u;
    const std::uint64_t added =
        merge.last.column > cells.size() ? merge.last.column - cells.size() : 0;
    // Charged before the resize and the copies, so a refusal comes before the memory is used. With
    // 2 cells present and a range over columns B to D, 2 cells are added and 3 values charged.
    const std::uint64_t bytes = width * merge.value.size();
    if (apart) {
      m_budget.takeApart(added, bytes);
    } else {
      m_budget.take(added, bytes);
    }
    if (cells.size() < merge.last.column) cells.resize(merge.last.column);
    for (std::uint32_t column = merge.first.column; column <= merge.last.column;
         ++column)
      if (number != merge.first.row || column != merge.first.column)
        cells[column - 1] = merge.value;
  }
  m_active.erase(std::remove_if(m_active.begin(), m_active.end(),
                                [number](const Merge& merge) {
                                  // Dropping ranges that end in this row is what lets the loop in
                                  // fillBefore() finish.
                                  return merge.last.row <= number;
                                }),
                 m_active.end());
}

void RowAssembler::emit(std::uint32_t number, std::vector<std::string>& cells) {
  while (!cells.empty() && cells.back().empty()) cells.pop_back();
  if (cells.empty()) return;
  m_row.number = number;
  m_row.cells.swap(cells);
  m_onRow(m_row);
}

// The rows after the last one given and before `end` that only merged
// ranges fill.
void RowAssembler::fillBefore(std::uint64_t end) {
  sortPending();
  // Ranges whose top-left cell lies in a row never given show nothing.
  while (m_next < m_pending.size() && m_pending[m_next].first.row < end)
    ++m_next;
  while (!m_active.empty()) {
    const std::uint32_t number = m_last + 1;
    if (number >= end) break;
    std::vector<std::string> cells;
    // A tally of its own, because the reader may already have charged cells to the row it is about
    // to give.
    m_budget.startRowApart(number);
    fill(number, cells, true);
    m_last = number;
    emit(number, cells);
  }
}

void RowAssembler::row(std::uint32_t number, std::vector<std::string> cells) {
  if (number <= m_last)
    throw Fault("has row " + std::to_string(number) + " after row " +
                std::to_string(m_last) + "; rows must be in order");
  fillBefore(number);
  for (; m_next < m_pending.size() && m_pending[m_next].first.row == number;
       ++m_next) {
    Merge& merge = m_pending[m_next];
    const std::size_t column = merge.first.column - 1u;
    // A range with an empty or absent top-left cell is passed over, and its cells keep their own
    // texts.
    if (column < cells.size() && !cells[column].empty()) {
      merge.value = cells[column];
      m_active.push_back(std::move(merge));
    }
  }
  // Erases started ranges only when they outnumber the waiting ones, so each erase moves fewer
  // entries than it drops.
  if (m_next > 4096 && m_next * 2 > m_pending.size()) {
    m_pending.erase(m_pending.begin(),
                    m_pending.begin() + static_cast<std::ptrdiff_t>(m_next));
    m_next = 0;
  }
  // Charges the tally the reader last began with startRow(), as row() begins none itself.
  fill(number, cells, false);
  m_last = number;
  emit(number, cells);
}

// One past the last row, since fillBefore() stops short of its bound.
void RowAssembler::finish() { fillBefore(std::uint64_t{kMaxRows} + 1); }

}  // namespace workbook
}  // namespace ruvo_lists
