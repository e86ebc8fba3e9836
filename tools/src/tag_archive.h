// Tag arrays in archive files: loading with a message that says what is
// wrong, storing so that a failure keeps the old file.
#ifndef RUVO_TAGTOOL_TAG_ARCHIVE_H
#define RUVO_TAGTOOL_TAG_ARCHIVE_H

#include <cstddef>
#include <string>

#include "OvTagArray.h"

namespace tagtool {

struct LoadedArchive {
  OvTagArray tags;
  int layoutVersion = 0;       // as stored in the archive
  std::size_t bytesAfter = 0;  // bytes that follow the tag array
};

// Loads the tag array that `bytes` (the content of the file named `name`)
// begins with. Throws DataError carrying the archive's message, or a
// description of the layout fault when the archive itself saw none.
LoadedArchive loadTagArchive(const std::string& name, const std::string& bytes);

// Stores `tags` as the whole content of `path` ("-": standard output); see
// writeOutput. Throws DataError.
void storeTagArchive(const std::string& path, OvTagArray& tags);

}  // namespace tagtool

#endif  // RUVO_TAGTOOL_TAG_ARCHIVE_H
