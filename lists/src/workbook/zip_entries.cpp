/*
 * Reads entries of an in-memory ZIP archive through libzip and limits how far each may inflate.
 * The constructor opens the archive and checks the stored names before any entry can be read.
 * After that, claimedSize() and read() look the entry up by name and take their limit from
 * boundOf, so both apply the same one. read() tests the claimed size first and then the bytes
 * really produced, because a claim can be absent or wrong. libzip failures become Fault, except
 * that claimedSize() reports an unreadable size as 0.
 */
#include "zip_entries.h"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "cell_text.h"
#include "limits.h"

namespace ruvo_lists {
namespace workbook {

namespace {

std::string errorText(zip_error_t* error) {
  const char* text = zip_error_strerror(error);
  return text ? text : "unknown error";
}

// A name that, extracted, would land outside the folder extracted into.
bool reachesOutside(const std::string& name) {
  if (name.empty()) return false;
  if (name[0] == '/' || name[0] == '\\') return true;
  // Refuses any name with a colon in second place, whatever the first character is.
  if (name.size() > 1 && name[1] == ':') return true;  // C:...
  std::size_t begin = 0;
  while (begin <= name.size()) {
    std::size_t end = name.find_first_of("/\\", begin);
    if (end == std::string::npos) end = name.size();
    // Whole path components are compared, so "a/../b" is caught while "a..b" passes.
    if (name.compare(begin, end - begin, "..") == 0) return true;
    begin = end + 1;
  }
  return false;
}

std::string mib(std::uint64_t bytes) {
  return std::to_string(bytes >> 20) + " MiB";
}

// The most an entry may inflate to, whatever it claims: kMaxEntryBytes, and
// kMaxInflateRatio times its compressed size once past kRatioFloorBytes.
std::uint64_t boundOf(const zip_stat_t& stat) {
  // An unknown compressed size counts as 0, which leaves the entry the smallest bound,
  // kRatioFloorBytes.
  const std::uint64_t compressed =
      stat.valid & ZIP_STAT_COMP_SIZE ? stat.comp_size : 0;
  std::uint64_t bound = kMaxEntryBytes;
  // 200 compressed bytes would allow 200000, raised to the 1 MiB floor; 10 KiB allow 10240000
  // bytes; 1 MiB would allow over 1000 MiB, so the 512 MiB cap stands.
  if (compressed * kMaxInflateRatio < bound)
    bound = std::max<std::uint64_t>(compressed * kMaxInflateRatio,
                                    kRatioFloorBytes);
  return bound;
}

struct FileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// The index of the entry `name` (any case). Throws Fault when there is none.
zip_uint64_t indexOf(zip* archive, const std::string& name) {
  const zip_int64_t index =
      zip_name_locate(archive, name.c_str(), ZIP_FL_NOCASE);
  // Tested before the cast, which would turn the negative result into a huge index.
  if (index < 0) throw Fault("has no entry \"" + name + "\"");
  return static_cast<zip_uint64_t>(index);
}

}  // namespace

ZipEntries::ZipEntries(const std::string& bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer; it reads the caller's bytes in place.
  zip_source_t* source =
      zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) {
    // Copied before zip_error_fini, since the message belongs to the error object.
    const std::string text = errorText(&error);
    zip_error_fini(&error);
    throw Fault("cannot be read as a ZIP archive (" + text + ")");
  }
  m_archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (!m_archive) {
    // zip_open_from_source takes over the source only on success; after a failure it is still ours
    // to free.
    zip_source_free(source);
    const std::string text = errorText(&error);
    zip_error_fini(&error);
    throw Fault("is a damaged ZIP archive (" + text + ")");
  }
  zip_error_fini(&error);

  const zip_int64_t count = zip_get_num_entries(m_archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    // ZIP_FL_ENC_RAW gives the name as stored, so the check sees its bytes without any character
    // set conversion.
    const char* name =
        zip_get_name(m_archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (name && reachesOutside(name)) {
      // The name belongs to the archive, so it is copied before the archive is discarded.
      const std::string shown = name;
      // A constructor that throws never has its destructor run, so the archive must be released
      // here.
      zip_discard(m_archive);
      m_archive = nullptr;
      throw Fault("holds an entry named \"" + shown +
                  "\", outside the workbook; refused");
    }
  }
}

ZipEntries::~ZipEntries() {
  // Discarding closes the archive without writing anything back.
  if (m_archive) zip_discard(m_archive);
}

bool ZipEntries::has(const std::string& name) const {
  return zip_name_locate(m_archive, name.c_str(), ZIP_FL_NOCASE) >= 0;
}

std::uint64_t ZipEntries::claimedSize(const std::string& name) const {
  const zip_uint64_t index = indexOf(m_archive, name);
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(m_archive, index, 0, &stat) != 0 ||
      !(stat.valid & ZIP_STAT_SIZE))
    return 0;
  // An exaggerated claim is cut down: 4 GiB claimed for 200 compressed bytes gives 1 MiB.
  return std::min<std::uint64_t>(stat.size, boundOf(stat));
}

void ZipEntries::read(
    const std::string& name,
    const std::function<bool(const char*, std::size_t)>& consume) const {
  const zip_uint64_t index = indexOf(m_archive, name);
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(m_archive, index, 0, &stat) != 0)
    throw Fault("has a damaged entry \"" + name + "\"");

  const std::uint64_t bound = boundOf(stat);
  // Throws on both paths, so callers need no return after it. Past 512 MiB the absolute limit is
  // named, even when the ratio bound was the lower one.
  const auto refuse = [&](std::uint64_t size) {
    if (size > kMaxEntryBytes)
      throw Fault("has an entry \"" + name + "\" that inflates past " +
                  mib(kMaxEntryBytes) + "; refused as a ZIP bomb");
    throw Fault("has an entry \"" + name + "\" that inflates to more than " +
                std::to_string(kMaxInflateRatio) +
                " times its compressed size; refused as a ZIP bomb");
  };
  // Turns away an excessive claim before anything is inflated.
  if (stat.valid & ZIP_STAT_SIZE && stat.size > bound) refuse(stat.size);

  // Closes the entry on every way out, including an exception thrown by `consume`.
  std::unique_ptr<zip_file_t, FileCloser> file(
      zip_fopen_index(m_archive, index, 0));
  if (!file)
    throw Fault("has an entry \"" + name + "\" that cannot be read (" +
                std::string(zip_strerror(m_archive)) + ")");
  std::vector<char> chunk(1u << 16);
  std::uint64_t total = 0;
  for (;;) {
    const zip_int64_t got = zip_fread(file.get(), chunk.data(), chunk.size());
    if (got < 0)
      throw Fault("has a damaged entry \"" + name + "\" (" +
                  std::string(zip_file_strerror(file.get())) + ")");
    // An empty entry ends here at once, without `consume` being called.
    if (got == 0) break;
    total += static_cast<std::uint64_t>(got);
    // Checked before the chunk is handed on, so `consume` never receives bytes past the bound.
    if (total > bound) refuse(total);
    if (!consume(chunk.data(), static_cast<std::size_t>(got))) break;
  }
}

}  // namespace workbook
}  // namespace ruvo_lists
