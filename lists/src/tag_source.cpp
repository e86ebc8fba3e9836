/*
 * Reads tags from an archive or a list: the whole input is read first, then its name or first
 * bytes choose the loader, and both ways fill the same result.
 */
#include "ruvo_lists/tag_source.h"

#include "OvRTArchive.h"
#include "ruvo_lists/files.h"
#include "ruvo_lists/tag_archive.h"

namespace ruvo_lists {

bool looksLikeTagArchive(const std::string& bytes) {
  return OvRTArchive::StartsAsArchive(bytes.data(), bytes.size());
}

TagSource readTagSource(const std::string& path, const ListReading& reading) {
  TagSource source;
  source.name = inputName(path);
  std::string bytes = readInput(path);
  // The suffix alone is enough, so a .tags file with a damaged header fails as an archive.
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
  source.header = std::move(list.header);
  source.tagColumns = list.tagColumns;
  return source;
}

}  // namespace ruvo_lists
