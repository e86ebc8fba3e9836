#include "tag_archive.h"

#include <fstream>
#include <iostream>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <streambuf>

#include "OvRTArchive.h"
#include "OvTagArrayLoad.h"
#include "errors.h"
#include "files.h"

namespace tagtool {

namespace {

const char kDamaged[] = "damaged tag archive: ";

// Bytes held elsewhere, read (and sought, as the archive does when it is
// done) in place: std::istringstream would copy them.
class HeldBytes : public std::streambuf {
 public:
  explicit HeldBytes(const std::string& bytes) {
    char* begin = const_cast<char*>(bytes.data());  // never written through
    setg(begin, begin, begin + bytes.size());
  }

 protected:
  pos_type seekoff(off_type offset, std::ios_base::seekdir from,
                   std::ios_base::openmode which) override {
    if (!(which & std::ios_base::in)) return pos_type(off_type(-1));
    const off_type base = from == std::ios_base::beg   ? 0
                          : from == std::ios_base::cur ? gptr() - eback()
                                                       : egptr() - eback();
    const off_type to = base + offset;
    if (to < 0 || to > egptr() - eback()) return pos_type(off_type(-1));
    setg(eback(), eback() + to, egptr());
    return pos_type(to);
  }
  pos_type seekpos(pos_type to, std::ios_base::openmode which) override {
    return seekoff(off_type(to), std::ios_base::beg, which);
  }
};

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
  HeldBytes held(bytes);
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

}  // namespace tagtool
