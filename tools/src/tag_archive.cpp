#include "tag_archive.h"

#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "OvRTArchive.h"
#include "errors.h"
#include "files.h"
#include "layout.h"

namespace tagtool {

namespace {

const char kDamaged[] = "damaged tag archive: ";

// Loads into `loaded`; returns nothing on success, else the archive's
// message, which is empty when the fault was in the layout rather than in
// the items. The archive is gone on return, leaving `in` just past the array.
std::optional<std::string> load(std::istringstream& in, LoadedArchive& loaded) {
  try {
    OvRTArchive archive(in);
    try {
      archive >> loaded.tags;
    } catch (int) {
      return std::string(
          archive.GetLastError());  // the library throws a bare -1
    }
  } catch (const OvRTArchiveError& error) {
    return error.what();
  }
  return std::nullopt;
}

}  // namespace

LoadedArchive loadTagArchive(const std::string& name,
                             const std::string& bytes) {
  LoadedArchive loaded;
  std::istringstream in(bytes);
  const std::optional<std::string> fault = load(in, loaded);
  const LayoutReport layout = inspectLayout(bytes);
  if (fault) {
    std::string why = *fault;
    if (why.empty()) why = layout.fault;
    if (why.empty()) why = "the library refused the tag array";
    throw DataError(name, kDamaged + why);
  }

  loaded.layoutVersion = layout.version;
  const std::streamoff end = in.tellg();
  if (end >= 0 && static_cast<std::size_t>(end) < bytes.size())
    loaded.bytesAfter = bytes.size() - static_cast<std::size_t>(end);
  return loaded;
}

void storeTagArchive(const std::string& path, OvTagArray& tags) {
  writeOutput(path, [&tags](std::ostream& out) {
    OvRTArchive archive(out);
    try {
      archive << tags;
      archive.Flush();
    } catch (int) {
      throw std::runtime_error(archive.GetLastError());
    }
  });
}

}  // namespace tagtool
