// The texts a spreadsheet would change on opening a CSV list the usual
// way (Excel's double-click, LibreOffice's import with its defaults): it
// runs "=1+1" and "-A" as formulas, reads "80.0", "0012" and "1E3" as
// numbers it then shows as 80, 12 and 1000, "2024-01-02", "1/2" and
// "12:30" as dates and times, "true" as TRUE, turns a CR into a line feed,
// and without a byte-order mark reads UTF-8 as Windows-1252. The list
// itself is right (import reads it back as written); the spreadsheet's
// reading of it is not, so export says so rather than write other texts.
#ifndef RUVO_LISTS_SPREADSHEET_HAZARDS_H
#define RUVO_LISTS_SPREADSHEET_HAZARDS_H

#include <cstddef>
#include <string>
#include <vector>

#include "OvTagArray.h"
#include "ruvo_lists/list_writer.h"

namespace ruvo_lists {

enum class SpreadsheetHazard {
  kNone,
  kFormula,         // runs as a formula
  kNumber,          // reads as a number shown otherwise
  kDateOrTime,      // reads as a date or a time
  kTruth,           // reads as TRUE or FALSE
  kCarriageReturn,  // its CR becomes a line feed
  kEncoding,        // non-ASCII in UTF-8 without a byte-order mark
};

// What a spreadsheet's usual import of a CSV field would do to `text`;
// `unmarkedUtf8`: the list is UTF-8 without a byte-order mark.
SpreadsheetHazard spreadsheetHazard(const std::string& text, bool unmarkedUtf8);

// How a message says it: "would run as a formula", ...
const char* hazardName(SpreadsheetHazard hazard);

struct AlteredText {
  int index = 0;  // the tag's
  int field = 0;  // 0 model name, 1 DCS name, 2 units
  SpreadsheetHazard hazard = SpreadsheetHazard::kNone;
};

struct SpreadsheetHazards {
  std::size_t altered = 0;         // texts a spreadsheet would alter
  std::size_t unmarked = 0;        // of them, for want of a mark alone
  std::vector<AlteredText> first;  // the first few
};

// The texts of `tags` (UTF-8) that a spreadsheet would alter in the list
// `writing` writes, with the first `examples` of them. Nothing for a
// workbook or a tab-separated list, which a spreadsheet does not open
// without asking how.
SpreadsheetHazards findSpreadsheetHazards(OvTagArray& tags,
                                          const ListWriting& writing,
                                          std::size_t examples);

// The warning for `found` in the list `list` (how messages name it), one
// line each: the count, the first few with their tags, and how to keep
// them; "" when nothing is altered.
std::string spreadsheetWarning(const SpreadsheetHazards& found,
                               OvTagArray& tags, const std::string& list);

}  // namespace ruvo_lists

#endif  // RUVO_LISTS_SPREADSHEET_HAZARDS_H
