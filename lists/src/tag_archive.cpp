#include "ruvo_lists/tag_archive.h"

#include <fstream>
#include <istream>
#include <ostream>
#include <stdexcept>

#include "OvRTArchive.h"
#include "OvTagArrayLoad.h"
#include "ruvo_fileio/memory_read_buf.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/files.h"

namespace ruvo_lists {

namespace {

const char kDamaged[] = "damaged tag archive: ";

// The bytes from where `in` stands to its end, read through where it
// cannot seek.
std::size_t bytesLeft(std::istream& in) {
  in.clear();
  const std::streampos here = in.tellg();
  if (here != std::streampos(-1) && in.seekg(0, std::ios_base::end)) {
    const std::streampos end = in.tellg();
    if (end != std::streampos(-1) && end >= here)
      return static_cast<std::size_t>(end - here);
  }
  in.clear();
  std::size_t count = 0;
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
    count += static_cast<std::size_t>(in.gcount());
  return count;
}

LoadedArchive load(const std::string& name, std::istream& in) {
  LoadedArchive loaded;
  OvTagArrayLoadReport report;
  try {
    // Gone before the bytes after are counted: it leaves `in` just past
    // the array.
    OvRTArchive archive(in);
    report = OvLoadTagArray(archive, loaded.tags);
  } catch (const OvRTArchiveError& error) {  // the header
    throw DataError(name, kDamaged + std::string(error.what()));
  }
  if (!report.loaded) throw DataError(name, kDamaged + report.error);
  loaded.layoutVersion = report.layoutVersion;
  loaded.bytesAfter = bytesLeft(in);
  if (in.bad()) throw DataError(name, "cannot read it: the read failed");
  return loaded;
}

}  // namespace

LoadedArchive loadTagArchiveFile(const std::string& path) {
  const std::string name = inputName(path);
  if (path == "-") {
    // Standard input need not seek, and the archive reads ahead: held
    // whole, it can be sought back to count what follows the array.
    const std::string bytes = readInput(path);
    return loadTagArchive(name, bytes);
  }
  std::ifstream in;
  openInput(path, in);
  return load(name, in);
}

LoadedArchive loadTagArchive(const std::string& name,
                             const std::string& bytes) {
  ruvo_fileio::MemoryReadBuf held(bytes.data(), bytes.size());
  std::istream in(&held);
  return load(name, in);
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

}  // namespace ruvo_lists
