// The bounds a workbook must keep to be read: a workbook is outside input,
// so every size it claims or holds is checked against one of these.
#ifndef RUVO_LISTS_WORKBOOK_LIMITS_H
#define RUVO_LISTS_WORKBOOK_LIMITS_H

#include <cstddef>
#include <cstdint>

namespace ruvo_lists {
namespace workbook {

// A sheet's size in Excel and in LibreOffice: columns A to XFD, rows 1 to
// 1048576.
constexpr std::uint32_t kMaxColumns = 16384;
constexpr std::uint32_t kMaxRows = 1048576;

// An entry of the ZIP may inflate to at most this many bytes, and to at
// most kMaxInflateRatio times its compressed size once past
// kRatioFloorBytes (tiny entries compress well without being bombs).
constexpr std::uint64_t kMaxEntryBytes = 512ull << 20;
constexpr std::uint64_t kMaxInflateRatio = 1000;
constexpr std::uint64_t kRatioFloorBytes = 1ull << 20;

// The most text one cell may hold (Excel's own limit is 32767 characters).
constexpr std::size_t kMaxCellBytes = 1u << 20;

// The shared strings of a workbook, held while its sheet is read.
constexpr std::size_t kMaxSharedStrings = 1u << 24;
constexpr std::size_t kMaxSharedStringBytes = 256u << 20;

// Merged ranges, and the cells they cover together.
constexpr std::size_t kMaxMerges = 1u << 18;
constexpr std::uint64_t kMaxMergedCells = 1u << 22;

// Cells that ods repetition counts make of one cell or row, together.
constexpr std::uint64_t kMaxRepeatedCells = 1u << 26;

// What a sheet's cells may take once read (see CellBudget): a cell costs
// its text and kCellCost beside it; a row at most kRowAllowanceBytes and
// the workbook's size, the sheet kSheetAllowanceBytes and
// kSheetBytesPerWorkbookByte for each byte of the workbook. A real list's
// sheet takes a few times its workbook's bytes.
constexpr std::uint64_t kCellCost = 32;
constexpr std::uint64_t kRowAllowanceBytes = 16ull << 20;
constexpr std::uint64_t kSheetAllowanceBytes = 64ull << 20;
constexpr std::uint64_t kSheetBytesPerWorkbookByte = 64;

// Anything else the reader keeps: the sheets' names, relationships.
constexpr std::size_t kMaxSheets = 4096;

}  // namespace workbook
}  // namespace ruvo_lists

#endif  // RUVO_LISTS_WORKBOOK_LIMITS_H
