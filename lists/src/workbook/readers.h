// The two sheet readers behind readWorkbook. Each returns the name of the
// sheet read, throws Fault for what is wrong with the workbook, and lets
// through what `onRow` throws.
#ifndef RUVO_LISTS_WORKBOOK_READERS_H
#define RUVO_LISTS_WORKBOOK_READERS_H

#include <functional>
#include <string>
#include <vector>

#include "ruvo_lists/workbook.h"

namespace ruvo_lists {
namespace workbook {

std::string readXlsx(const std::string& bytes, const std::string& sheet,
                     const std::function<void(SheetRow&)>& onRow);
std::vector<std::string> xlsxSheetNames(const std::string& bytes);
std::string readOds(const std::string& bytes, const std::string& sheet,
                    const std::function<void(SheetRow&)>& onRow);

// The refusal for a sheet name that is not there, listing `names`.
[[noreturn]] void noSuchSheet(const std::string& sheet,
                              const std::vector<std::string>& names);

// Parses a non-negative count attribute ("3"), or gives `fallback` when
// absent; throws Fault naming `what` when it is not a count.
std::uint64_t countAttribute(const char* value, std::uint64_t fallback,
                             const char* what);

}  // namespace workbook
}  // namespace ruvo_lists

#endif  // RUVO_LISTS_WORKBOOK_READERS_H
