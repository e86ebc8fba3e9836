#include "ruvo_lists/workbook.h"

namespace ruvo_lists {

// Placeholder until the byte checks land: nothing is taken for a workbook.
WorkbookKind workbookKindOf(const std::string&) { return WorkbookKind::kNone; }

const char* workbookKindName(WorkbookKind kind) {
  switch (kind) {
    case WorkbookKind::kXlsx:
      return "an Excel workbook (.xlsx)";
    case WorkbookKind::kOds:
      return "an OpenDocument spreadsheet (.ods)";
    case WorkbookKind::kXls:
      return "an old binary Excel workbook (.xls)";
    case WorkbookKind::kNone:
      break;
  }
  return "not a workbook";
}

}  // namespace ruvo_lists
