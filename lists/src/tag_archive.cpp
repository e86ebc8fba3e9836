#include "ruvo_lists/tag_archive.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <new>
#include <ostream>
#include <stdexcept>

#include "OvRTArchive.h"
#include "OvTagArrayLoad.h"
#include "ruvo_fileio/memory_read_buf.h"
#include "ruvo_fileio/path.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/files.h"
#include "ruvo_lists/tag_list.h"
#include "ruvo_lists/tag_source.h"
#include "ruvo_lists/workbook.h"

namespace ruvo_lists {

namespace {

const char kDamaged[] = "damaged tag archive: ";
// How OvLoadTagArray's report starts when memory ran out.
const char kNoMemory[] = "not enough memory to load the tags";

// What a file whose header is no archive's is instead, from its first
// bytes and its name: a workbook, or a text (a list, most likely), or ""
// when it may be an archive whose first bytes are damaged. An archive's
// header holds NUL bytes; a text has none, unless it is UTF-16.
std::string whatItIs(const std::string& name, const std::string& head) {
  WorkbookKind kind = workbookKindOf(head);
  if (kind == WorkbookKind::kNone && !looksLikeTagArchive(head)) {
    if (hasSuffix(name, ".xlsx")) kind = WorkbookKind::kXlsx;
    if (hasSuffix(name, ".ods")) kind = WorkbookKind::kOds;
    if (hasSuffix(name, ".xls")) kind = WorkbookKind::kXls;
  }
  if (kind != WorkbookKind::kNone)
    return std::string("is ") + workbookKindName(kind) +
           ", not a tag archive: 'ruvo_tagtool import' it into an archive "
           "first";
  const bool utf16 = head.compare(0, 2, "\xFF\xFE") == 0 ||
                     head.compare(0, 2, "\xFE\xFF") == 0;
  // Byte 89 starts an archive's signature and never UTF-8 text: a file cut
  // short inside the signature is still a damaged archive.
  if (head.empty() || head[0] == '\x89' || head.compare(0, 4, "RVTA") == 0 ||
      (!utf16 && head.find('\0') != std::string::npos))
    return "";
  return "is a text file, not a tag archive: if it is a list of tags, "
         "'ruvo_tagtool import' it into an archive first";
}

// The first bytes of the file at `path`, when it is a regular file.
std::string headOf(const std::string& path) {
  const std::filesystem::path file = ruvo_fileio::pathOf(path);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return "";
  std::ifstream in(file, std::ios::binary);
  char bytes[4096];
  in.read(bytes, sizeof bytes);
  return std::string(bytes, static_cast<std::size_t>(in.gcount()));
}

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

// `head()` gives the file's first bytes, read only when its header is
// refused.
template <typename Head>
LoadedArchive load(const std::string& name, std::istream& in, Head head) {
  LoadedArchive loaded;
  OvTagArrayLoadReport report;
  try {
    // Gone before the bytes after are counted: it leaves `in` just past
    // the array.
    OvRTArchive archive(in);
    report = OvLoadTagArray(archive, loaded.tags);
  } catch (const OvRTArchiveError& error) {  // the header
    const std::string other = whatItIs(name, head());
    if (!other.empty()) throw DataError(name, other);
    throw DataError(name, kDamaged + std::string(error.what()));
  }
  if (!report.loaded) {
    // The library reports memory it could not get as it reports a fault of
    // the archive's; a sound archive is not called damaged for it.
    if (report.error.rfind(kNoMemory, 0) == 0 ||
        report.error == "out of memory")
      throw std::bad_alloc();
    throw DataError(name, kDamaged + report.error);
  }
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
  return load(name, in, [&path] { return headOf(path); });
}

LoadedArchive loadTagArchive(const std::string& name,
                             const std::string& bytes) {
  ruvo_fileio::MemoryReadBuf held(bytes.data(), bytes.size());
  std::istream in(&held);
  return load(name, in, [&bytes] { return bytes.substr(0, 4096); });
}

std::optional<int> storedTagCount(const std::string& path) {
  if (path == "-") return std::nullopt;
  std::ifstream in;
  try {
    openInput(path, in);
    // The array begins with its start marker, its layout version and its
    // tag count.
    OvRTArchive archive(in);
    char marker[16];
    archive.ReadString(marker, sizeof marker);
    int layout = -1, count = -1;
    archive >> layout >> count;
    if (std::strcmp(marker, "<StartTagArray>") != 0 || layout != 1 || count < 0)
      return std::nullopt;
    return count;
  } catch (const std::exception&) {  // DataError, OvRTArchiveError
    return std::nullopt;
  }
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
