/*
 * Charges what a sheet's cells take once copied out against two bounds, for a row and for the
 * sheet, both fixed at construction from the workbook's size. A charge goes to its row's tally
 * first and then to the sheet's total, so a row within its own bound can still be refused for the
 * sheet. Sizes saturate instead of wrapping, so a huge count cannot pass as a small one.
 */
#include "cell_budget.h"

#include <string>

#include "cell_text.h"
#include "limits.h"

namespace ruvo_lists {
namespace workbook {

namespace {

// The room `cells` cells holding `bytes` take; saturating, never wrapping.
std::uint64_t costOf(std::uint64_t cells, std::uint64_t bytes) {
  const std::uint64_t most = UINT64_MAX / 2;
  // Tested by division, since the product itself could wrap. Three cells holding 10 bytes together
  // cost 3 * 32 + 10 = 106.
  if (cells > most / kCellCost) return most;
  const std::uint64_t room = cells * kCellCost;
  return bytes > most - room ? most : room + bytes;
}

// a * b, saturating as costOf.
std::uint64_t times(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > UINT64_MAX / 2 / a) return UINT64_MAX / 2;
  return a * b;
}

std::string mebibytes(std::uint64_t bytes) {
  return std::to_string(bytes >> 20) + " MiB";
}

}  // namespace

CellBudget::CellBudget(std::uint64_t workbookBytes)
    : m_workbookBytes(workbookBytes),
      m_rowLimit(kRowAllowanceBytes + workbookBytes),
      m_sheetLimit(kSheetAllowanceBytes +
                   times(kSheetBytesPerWorkbookByte, workbookBytes)) {}

void CellBudget::take(Tally& row, std::uint64_t cells, std::uint64_t bytes) {
  const std::uint64_t cost = costOf(cells, bytes);
  // The subtraction cannot wrap: taken grows only after this test has passed, so it stays within
  // m_rowLimit.
  if (cost > m_rowLimit - row.taken)
    throw Fault("has row " + std::to_string(row.number) +
                ", whose cells would take more than " + mebibytes(m_rowLimit) +
                " once read (repeats, shared texts and merged ranges are "
                "copied out), more than a workbook of " +
                std::to_string(m_workbookBytes) +
                " bytes may hold in a row; refused");
  row.taken += cost;
  takeSheet(cost, row.number, 0);
}

void CellBudget::repeatRow(std::uint64_t copies) {
  // take() has already charged the row once, so only the further copies are added: a row of 106
  // bytes with 4 copies adds 424, and a refusal says "repeated 5 times".
  takeSheet(times(m_row.taken, copies), m_row.number, copies);
}

void CellBudget::takeSheet(std::uint64_t cost, std::uint64_t number,
                           std::uint64_t copies) {
  if (cost <= m_sheetLimit - m_sheet) {
    m_sheet += cost;
    return;
  }
  throw Fault("has a sheet whose cells would take more than " +
              mebibytes(m_sheetLimit) + " once read (by row " +
              std::to_string(number) +
              (copies ? ", repeated " + std::to_string(copies + 1) + " times"
                      : std::string()) +
              "; repeats, shared texts and merged ranges are copied out), "
              "more than a workbook of " +
              std::to_string(m_workbookBytes) + " bytes may hold; refused");
}

}  // namespace workbook
}  // namespace ruvo_lists
