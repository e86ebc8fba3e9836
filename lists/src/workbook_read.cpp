// readWorkbook in a build with libzip and expat: the kinds it reads, and
// the refusals all readers share.
#include <string>

#include "ruvo_lists/errors.h"
#include "ruvo_lists/workbook.h"
#include "workbook/cell_text.h"
#include "workbook/limits.h"
#include "workbook/readers.h"

namespace ruvo_lists {

namespace workbook {

// Sends a workbook's bytes to the reader for their kind and turns the Fault a reader throws, which
// does not know the file's name, into a DataError that carries it. The kind is settled first, from
// the caller or from the bytes. The helpers at the top give the readers one wording for a missing
// sheet and one strict way to read a count.
void noSuchSheet(const std::string& sheet,
                 const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names)
    list += (list.empty() ? "\"" : ", \"") + name + "\"";
  throw Fault("has no sheet named \"" + sheet + "\" (its sheets: " + list +
              ")");
}

std::uint64_t countAttribute(const char* value, std::uint64_t fallback,
                             const char* what) {
  if (!value) return fallback;
  std::uint64_t count = 0;
  const char* digit = value;
  // Past the product of the limits (1048576 * 16384, about 1.7e10) further digits are checked but
  // not added. The result stays below 1.8e11, so it cannot wrap, yet is still too large for a
  // sheet.
  for (; *digit >= '0' && *digit <= '9'; ++digit)
    if (count <= kMaxRows * std::uint64_t{kMaxColumns})  // saturates
      count = count * 10 + static_cast<std::uint64_t>(*digit - '0');
  // Refuses an empty value as well as a sign, a space or a trailing letter, as in "-1" or "3x".
  if (digit == value || *digit != '\0')
    throw Fault(std::string("holds the ") + what + " \"" + value +
                "\", which is not a count");
  return count;
}

}  // namespace workbook

bool workbooksSupported() { return true; }

std::string readWorkbook(const std::string& name, const std::string& bytes,
                         WorkbookKind kind, const std::string& sheet,
                         const std::function<void(SheetRow& row)>& onRow) {
  // kNone from the caller means undecided; if the bytes do not tell either, the throw at the end
  // answers.
  if (kind == WorkbookKind::kNone) kind = workbookKindOf(bytes);
  try {
    switch (kind) {
      case WorkbookKind::kXlsx:
        return workbook::readXlsx(bytes, sheet, onRow);
      case WorkbookKind::kOds:
        return workbook::readOds(bytes, sheet, onRow);
      case WorkbookKind::kXls:
        throw DataError(name, std::string("is ") + workbookKindName(kind) +
                                  ", which is not read: save it as .xlsx, "
                                  ".ods or CSV UTF-8");
      case WorkbookKind::kNone:
        break;
    }
  } catch (const workbook::Fault& fault) {
    throw DataError(name, fault.what());
  }
  throw DataError(name, "is not a workbook (.xlsx or .ods)");
}

std::vector<std::string> xlsxSheetNames(const std::string& name,
                                        const std::string& bytes) {
  try {
    return workbook::xlsxSheetNames(bytes);
  } catch (const workbook::Fault& fault) {
    throw DataError(name, fault.what());
  }
}

}  // namespace ruvo_lists
