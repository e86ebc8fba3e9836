// Tag arrays in archive files: loading with a message that says what is
// wrong, storing so that a failure keeps the old file.
#ifndef RUVO_LISTS_TAG_ARCHIVE_H
#define RUVO_LISTS_TAG_ARCHIVE_H

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

#include "OvTagArray.h"

namespace ruvo_lists {

struct LoadedArchive {
  OvTagArray tags;
  int layoutVersion = 0;       // as stored in the archive
  std::size_t bytesAfter = 0;  // bytes that follow the tag array
};

// Loads the tag array that the file at `path` ("-": standard input) begins
// with, reading a file as a stream rather than holding its bytes. Throws
// DataError when it cannot be read, or with the loader's own reason and
// byte offset when the archive is refused.
LoadedArchive loadTagArchiveFile(const std::string& path);

// The same for an archive whose bytes are held already (`name` is how the
// messages call it); `bytes` is read in place, not copied.
LoadedArchive loadTagArchive(const std::string& name, const std::string& bytes);

// The number of tags the archive at `path` says it holds, read from the
// start of its tag array without loading the array: nothing for standard
// input, or for a file that does not start as a tag array of a layout
// known (loading it then says what is wrong).
std::optional<int> storedTagCount(const std::string& path);

// Stores `tags` as the whole content of `path` ("-": standard output); see
// writeOutput. Throws DataError.
void storeTagArchive(const std::string& path, OvTagArray& tags);

}  // namespace ruvo_lists

#endif  // RUVO_LISTS_TAG_ARCHIVE_H
