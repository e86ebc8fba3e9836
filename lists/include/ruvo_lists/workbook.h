// Spreadsheet workbooks (.xlsx, .ods) as rows of cell texts, and tags
// written as an .xlsx workbook. A workbook is outside input: the reader
// refuses what it cannot read safely, in bounded time and memory.
#ifndef RUVO_LISTS_WORKBOOK_H
#define RUVO_LISTS_WORKBOOK_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "OvTagArray.h"

namespace ruvo_lists {

enum class WorkbookKind { kNone, kXlsx, kOds, kXls };

// What the bytes a file starts with say it is: an Office Open XML workbook,
// an OpenDocument spreadsheet, an old binary Excel file, or none of these.
// Known in every build, whether or not it can read workbooks.
WorkbookKind workbookKindOf(const std::string& bytes);

// How messages name each kind: "an Excel workbook (.xlsx)", ...
const char* workbookKindName(WorkbookKind kind);

// Whether this build reads and writes workbooks.
bool workbooksSupported();

// One row of a sheet: its 1-based row number and its cells' texts, placed
// by their column (an empty cell is ""), with no empty cells at the end.
struct SheetRow {
  std::size_t number = 0;
  std::vector<std::string> cells;
};

// Calls `onRow` for each row that holds a text in the first sheet of the
// workbook in `bytes` (or the sheet named `sheet`, when not empty), in
// order, streaming the sheet; every cell of a merged range holds its
// top-left cell's text. `kind` kNone is taken from the bytes. `name` is how
// messages call the file. Returns the name of the sheet read. Throws
// DataError naming what is wrong, also when this build reads no workbooks;
// what `onRow` throws passes unchanged.
std::string readWorkbook(const std::string& name, const std::string& bytes,
                         WorkbookKind kind, const std::string& sheet,
                         const std::function<void(SheetRow& row)>& onRow);

// The names of the sheets of the .xlsx workbook in `bytes`, in order.
// Throws DataError as readWorkbook does.
std::vector<std::string> xlsxSheetNames(const std::string& name,
                                        const std::string& bytes);

// Writes `tags` to `out` as an .xlsx workbook with the header row "Model
// name", "DCS name", "Units" (bold and frozen), then a row a tag. Throws
// DataError when this build writes no workbooks.
void writeWorkbook(std::ostream& out, OvTagArray& tags);

// Writes `rows` to `out` as an .xlsx workbook of one sheet named `sheet`:
// each row at its 1-based row number (ascending), its cells as texts from
// column A. Throws DataError when this build writes no workbooks, or a
// row's number is past the sheet's last.
void writeWorkbookRows(
    std::ostream& out, const std::string& sheet,
    const std::vector<std::pair<std::uint32_t, std::vector<std::string>>>&
        rows);

}  // namespace ruvo_lists

#endif  // RUVO_LISTS_WORKBOOK_H
