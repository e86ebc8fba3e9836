// Workbooks in a build without the ZIP and XML libraries: each kind is
// still recognised by its bytes, so the refusal says what the file is.
#include <string>

#include "ruvo_lists/errors.h"
#include "ruvo_lists/workbook.h"

namespace ruvo_lists {

bool workbooksSupported() { return false; }

std::string readWorkbook(const std::string& name, const std::string&,
                         WorkbookKind kind, const std::string&,
                         const std::function<void(SheetRow&)>&) {
  throw DataError(name,
                  std::string("is ") + workbookKindName(kind) +
                      "; this build reads CSV only: save it as CSV UTF-8");
}

std::vector<std::string> xlsxSheetNames(const std::string& name,
                                        const std::string&) {
  throw DataError(name,
                  std::string("is ") + workbookKindName(WorkbookKind::kXlsx) +
                      "; this build reads CSV only: save it as CSV UTF-8");
}

void writeWorkbook(std::ostream&, OvTagArray&) {
  throw DataError("workbook", "this build writes no workbooks: write CSV");
}

void writeWorkbookRows(
    std::ostream&, const std::string&,
    const std::vector<std::pair<std::uint32_t, std::vector<std::string>>>&) {
  throw DataError("workbook", "this build writes no workbooks: write CSV");
}

}  // namespace ruvo_lists
