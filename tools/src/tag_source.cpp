#include "tag_source.h"

#include "files.h"
#include "tag_archive.h"

namespace tagtool {

// An archive's signature is a byte with the high bit set and "RVTA"; the
// name alone is enough to tell it from a list, even with the first byte
// damaged. Archives of the earliest layout start with the bare name.
bool looksLikeTagArchive(const std::string& bytes) {
  return bytes.size() >= 5 &&
         (bytes.compare(1, 4, "RVTA") == 0 || bytes.compare(0, 4, "RVTA") == 0);
}

TagSource readTagSource(const std::string& path, const ListReading& reading) {
  TagSource source;
  source.name = inputName(path);
  std::string bytes = readInput(path);
  if (hasSuffix(path, ".tags") || looksLikeTagArchive(bytes)) {
    source.tags = loadTagArchive(source.name, bytes).tags;
    return source;
  }
  TagList list = readTagList(source.name, std::move(bytes),
                             reading.format.value_or(listFormatFor(path)),
                             reading.encoding, true);
  source.list = true;
  source.tags = list.tags;
  source.lines = std::move(list.lines);
  return source;
}

}  // namespace tagtool
