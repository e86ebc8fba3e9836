// Reading the tags of a file that is either a tag archive or a tag list,
// for the commands that compare or review tags wherever they are kept.
#ifndef RUVO_LISTS_TAG_SOURCE_H
#define RUVO_LISTS_TAG_SOURCE_H

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "OvTagArray.h"
#include "ruvo_lists/tag_list.h"
#include "ruvo_lists/text_encoding.h"

namespace ruvo_lists {

// How lists are read: as import reads them.
using ListReading = ListOptions;

struct TagSource {
  std::string name;  // as messages name the file
  OvTagArray tags;
  bool list = false;               // read from a list, not an archive
  std::vector<std::size_t> lines;  // a list's line of each tag
  // A list's header and tag columns (see TagList).
  std::vector<std::string> header;
  std::array<std::size_t, 3> tagColumns = {0, 1, 2};
};

// Whether `bytes` start as a tag archive does, by the archive's own rule
// (OvRTArchive::StartsAsArchive).
bool looksLikeTagArchive(const std::string& bytes);

// The tags of `path` ("-": standard input). The file is an archive when
// its name ends in ".tags" or its bytes start as an archive's signature
// does; a list otherwise, read as readTagList does. Throws DataError.
TagSource readTagSource(const std::string& path, const ListReading& reading);

}  // namespace ruvo_lists

#endif  // RUVO_LISTS_TAG_SOURCE_H
