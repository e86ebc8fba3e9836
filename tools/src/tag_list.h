// Reading the text lists of tags that people keep: tab-separated columns
// (model name, DCS name, units), or the library's own dump.
#ifndef RUVO_TAGTOOL_TAG_LIST_H
#define RUVO_TAGTOOL_TAG_LIST_H

#include <cstddef>
#include <string>

#include "OvTagArray.h"

namespace tagtool {

// The longest text a tag can have and still be loaded back from an
// archive: each is loaded into a 1024-byte buffer with its NUL.
constexpr std::size_t kMaxTextBytes = 1023;

// The tags listed in `text`, the whole content of the list named `name`.
//
// One tag a line, lines ending in "\n" or "\r\n"; blank lines are skipped.
// When the first non-blank line starts with "Name:\t" the list is a dump
// (OvTag::print lines); otherwise it is three tab-separated columns, with
// an optional header line ("Model name", "DCS name", "Units" in any case).
// Empty columns after the third are ignored. Throws DataError naming the
// line of the first one it refuses.
OvTagArray readTagList(const std::string& name, const std::string& text);

}  // namespace tagtool

#endif  // RUVO_TAGTOOL_TAG_LIST_H
