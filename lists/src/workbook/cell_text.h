// Cell texts as a spreadsheet shows them: cell references, numbers in the
// General format, and the escapes Office Open XML writes in texts.
#ifndef RUVO_LISTS_WORKBOOK_CELL_TEXT_H
#define RUVO_LISTS_WORKBOOK_CELL_TEXT_H

#include <cstdint>
#include <stdexcept>
#include <string>

namespace ruvo_lists {
namespace workbook {

// A workbook's fault, named without the file; readWorkbook adds the name.
class Fault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A cell's place: 1-based column and row.
struct CellPlace {
  std::uint32_t column = 0;
  std::uint32_t row = 0;
};

// "B7" -> {2, 7}. Throws Fault when `ref` is not a reference or lies past
// column XFD or row 1048576.
CellPlace parseCellRef(const std::string& ref);

// "A1:C3" -> its corners, first then last ("B2" alone is one cell).
// Throws Fault as parseCellRef, or when the corners are out of order.
void parseRangeRef(const std::string& ref, CellPlace& first, CellPlace& last);

// Column 1 -> "A", 28 -> "AB"; and a place as "AB7".
std::string columnName(std::uint32_t column);
std::string placeName(CellPlace place);

// The number a cell holds, as the General format shows it: rounded to 15
// significant digits (the precision spreadsheets keep and show), trailing
// zeros dropped, in plain notation from 1E-07 to below 1E+15 ("101",
// "0.5", "0.0000001", "12345678901234"), in Excel's scientific notation
// otherwise ("1E-10", "1.5E+300"). Throws Fault when `value` is not a
// decimal number.
std::string generalNumber(const std::string& value);

// Decodes the escapes _xHHHH_ (a UTF-16 code unit, e.g. _x000D_ for CR)
// that Office Open XML writes for characters XML cannot hold, in place.
void decodeEscapes(std::string& text);

// `text` with each "_xHHHH_" it holds written "_x005F_xHHHH_", so that a
// reader's decodeEscapes gives it back as it is.
std::string protectEscapes(const char* text);

}  // namespace workbook
}  // namespace ruvo_lists

#endif  // RUVO_LISTS_WORKBOOK_CELL_TEXT_H
