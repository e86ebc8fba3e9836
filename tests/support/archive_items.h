// Archives built item by item, for tests that hand a loader exactly the
// items they want it to meet.
#ifndef RUVO_TESTS_ARCHIVE_ITEMS_H
#define RUVO_TESTS_ARCHIVE_ITEMS_H

#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "OvRTArchive.h"

namespace ruvo_test {

// A text item or an integer item.
using ArchiveItem = std::variant<std::string, int>;

// The bytes of an archive holding exactly `items`, in order.
inline std::string ArchiveOf(const std::vector<ArchiveItem>& items) {
  std::ostringstream out;
  OvRTArchive ar(out);
  for (const ArchiveItem& item : items) {
    if (auto* text = std::get_if<std::string>(&item))
      ar.WriteString(text->c_str());
    else
      ar << std::get<int>(item);
  }
  ar.Flush();
  return out.str();
}

}  // namespace ruvo_test

#endif  // RUVO_TESTS_ARCHIVE_ITEMS_H
