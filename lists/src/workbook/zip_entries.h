// The entries of a ZIP archive held in memory, read one at a time as they
// inflate. Nothing is extracted: entries are only ever read by name, and an
// archive holding a name that would reach outside it is refused.
#ifndef RUVO_LISTS_WORKBOOK_ZIP_ENTRIES_H
#define RUVO_LISTS_WORKBOOK_ZIP_ENTRIES_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct zip;

namespace ruvo_lists {
namespace workbook {

class ZipEntries {
 public:
  // Opens the archive in `bytes`, which must outlive this object. Throws
  // Fault when it is no ZIP archive or holds an entry named with ".." or
  // an absolute path.
  explicit ZipEntries(const std::string& bytes);
  ~ZipEntries();
  ZipEntries(const ZipEntries&) = delete;
  ZipEntries& operator=(const ZipEntries&) = delete;

  // Whether an entry has this name (compared in any case, as the package
  // formats' part names are).
  bool has(const std::string& name) const;

  // The size the entry `name` claims to inflate to (0 when it claims none),
  // bounded by the most read() would inflate (limits.h). Throws Fault when
  // it is missing.
  std::uint64_t claimedSize(const std::string& name) const;

  // Inflates the entry `name`, handing its bytes to `consume` a chunk at a
  // time until the end or until `consume` returns false. Throws Fault when
  // the entry is missing or damaged, or when it inflates (by its claim or
  // in fact) past the bounds of limits.h.
  void read(const std::string& name,
            const std::function<bool(const char*, std::size_t)>& consume) const;

 private:
  zip* m_archive = nullptr;
};

}  // namespace workbook
}  // namespace ruvo_lists

#endif  // RUVO_LISTS_WORKBOOK_ZIP_ENTRIES_H
