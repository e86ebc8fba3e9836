/*
 * Converts UTF-8 names to file system paths and prepares them for messages, escaping only names in
 * which holdsNul() finds a NUL.
 */
#include "ruvo_fileio/path.h"

namespace ruvo_fileio {

std::filesystem::path pathOf(const std::string& name) {
  return std::filesystem::u8path(name);
}

std::string shownName(const std::string& name) {
  if (name.empty()) return "\"\"";
  if (!holdsNul(name)) return name;
  std::string shown;
  for (char c : name) {
    if (c == '\0')
      shown += "\\0";
    else
      shown += c;
  }
  return shown;
}

bool holdsNul(const std::string& name) {
  // The search covers the string's full length, not just up to the first NUL.
  return name.find('\0') != std::string::npos;
}

}  // namespace ruvo_fileio
