/*
 * Turns mask text into a vector of ints, for the command line and for mask files alike. Both entry
 * points run parseEntries and differ in the refuse callback they hand it, which throws the error
 * type that suits the source. Entries gather in a std::vector first, because the result vector is
 * created with its final size.
 */
#include "mask.h"

#include <charconv>
#include <cstddef>
#include <functional>
#include <vector>

#include "ruvo_lists/errors.h"

namespace tagtool {
using namespace ruvo_lists;

namespace {

bool isSeparator(char c) {
  return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Calls `refuse(entry, line)` for the first entry that is not an int.
OvMathLA::vector<int> parseEntries(
    const std::string& text,
    const std::function<void(const std::string&, int)>& refuse) {
  std::vector<int> entries;
  int line = 1;
  for (std::size_t i = 0; i < text.size();) {
    if (isSeparator(text[i])) {
      if (text[i] == '\n') ++line;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !isSeparator(text[end])) ++end;
    const char* first = text.data() + i;
    const char* last = text.data() + end;
    // from_chars takes no '+'; one may stand before the digits, never
    // before another sign.
    if (*first == '+' && last - first > 1 && first[1] != '-') ++first;
    int value = 0;
    const std::from_chars_result result = std::from_chars(first, last, value);
    // Both tests are needed: ec catches text without digits and values outside int, ptr catches a
    // tail, as in "12x", where parsing stops at x. refuse has to throw, or the entry would be
    // stored anyway.
    if (result.ec != std::errc() || result.ptr != last)
      refuse(text.substr(i, end - i), line);
    entries.push_back(value);
    i = end;
  }
  OvMathLA::vector<int> mask(static_cast<int>(entries.size()));
  for (std::size_t k = 0; k < entries.size(); ++k)
    mask[static_cast<int>(k)] = entries[k];
  return mask;
}

}  // namespace

OvMathLA::vector<int> parseMask(const std::string& text) {
  return parseEntries(text, [](const std::string& entry, int) {
    throw UsageError("--mask entry \"" + entry + "\" is not an integer");
  });
}

OvMathLA::vector<int> parseMaskFile(const std::string& name,
                                    const std::string& text) {
  return parseEntries(text, [&name](const std::string& entry, int line) {
    throw DataError(name + ": line " + std::to_string(line),
                    "mask entry \"" + entry + "\" is not an integer");
  });
}

}  // namespace tagtool
