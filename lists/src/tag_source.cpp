#include "ruvo_lists/tag_source.h"

#include "ruvo_lists/files.h"
#include "ruvo_lists/tag_archive.h"

namespace ruvo_lists {

// An archive's signature is the byte 89, "RVTA", then line-end bytes. That
// byte and the name tell an archive from a list (89 never starts UTF-8
// text). With the byte damaged (a copy in text mode clears its high bit),
// the line end after the name is needed too: a list's first text may have
// "RVTA" in the same place. Archives of the earliest layout start with the
// bare name and the format version 1 as a 32-bit integer.
bool looksLikeTagArchive(const std::string& bytes) {
  if (bytes.size() < 5) return false;
  if (bytes.compare(1, 4, "RVTA") == 0)
    return bytes[0] == '\x89' ||
           (bytes.size() > 5 && (bytes[5] == '\r' || bytes[5] == '\n'));
  return bytes.compare(0, 4, "RVTA") == 0 && bytes[4] == '\x01';
}

TagSource readTagSource(const std::string& path, const ListReading& reading) {
  TagSource source;
  source.name = inputName(path);
  std::string bytes = readInput(path);
  if (hasSuffix(path, ".tags") || looksLikeTagArchive(bytes)) {
    source.tags = loadTagArchive(source.name, bytes).tags;
    return source;
  }
  ListOptions options = reading;
  if (!options.format) options.format = listFormatFor(path);
  TagList list = readTagList(source.name, std::move(bytes), options, true);
  source.list = true;
  source.tags = list.tags;
  source.lines = std::move(list.lines);
  return source;
}

}  // namespace ruvo_lists
