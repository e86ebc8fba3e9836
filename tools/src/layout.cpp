/*
 * Walks a stored tag array item by item and reports its version and the first fault met. Reader
 * wraps the archive and adds up the size of each item it takes, so that inspectLayout can say at
 * which byte a bad one begins; for that, the offset is noted before the read it may have to
 * report. Items have to be read in stored order, as Reader offers no way back. Errors the archive
 * raises itself are caught and passed on in their own words.
 */
#include "layout.h"

#include <cstdint>
#include <cstring>
#include <sstream>
#include <vector>

#include "OvRTArchive.h"
#include "OvTagArray.h"

namespace tagtool {

namespace {

const char kStartMarker[] = "<StartTagArray>";
const char kEndMarker[] = "<EndTagArray>";

// Item sizes of the archive format (docs/archive-format.md): a 13-byte
// header; a kind byte and a 32-bit length before a text; a kind byte
// before a 32-bit integer.
constexpr std::uint64_t kHeaderBytes = 13;
constexpr std::uint64_t kTextItemOverhead = 5;
constexpr std::uint64_t kIntegerItemBytes = 5;

// The library keeps its newest layout version to itself and its heirs.
struct Layout : OvTagArray {
  using OvTagArray::GetVersion;
};

std::string at(const std::string& fault, std::uint64_t offset) {
  return fault + " at byte " + std::to_string(offset);
}

class Reader {
 public:
  explicit Reader(OvRTArchive& archive) : m_archive(archive) {}

  std::uint64_t offset() const { return m_offset; }

  std::string text() {
    m_archive.ReadString(m_buffer.data(),
                         static_cast<unsigned>(m_buffer.size()));
    const std::string value(m_buffer.data());
    m_offset += kTextItemOverhead + value.size();
    return value;
  }

  int integer() {
    int value = 0;
    m_archive >> value;
    m_offset += kIntegerItemBytes;
    return value;
  }

 private:
  OvRTArchive& m_archive;
  // With the 15 characters of the start marker, the offset goes from 13 to 33 for the version, 38
  // for the count and 43 for the first text of a tag.
  std::uint64_t m_offset = kHeaderBytes;
  std::vector<char> m_buffer = std::vector<char>(1 << 16);
};

}  // namespace

LayoutReport inspectLayout(const std::string& bytes) {
  LayoutReport report;
  std::istringstream in(bytes);
  try {
    OvRTArchive archive(in);
    Reader reader(archive);

    if (reader.text() != kStartMarker) {
      report.fault = at(
          std::string("the first item is not the start marker ") + kStartMarker,
          kHeaderBytes);
      return report;
    }
    const std::uint64_t versionAt = reader.offset();
    report.version = reader.integer();
    if (report.version > Layout::GetVersion()) {
      report.fault = at("layout version " + std::to_string(report.version) +
                            " is newer than the newest this library reads (" +
                            std::to_string(Layout::GetVersion()) + ")",
                        versionAt);
      return report;
    }
    const std::uint64_t countAt = reader.offset();
    const int count = reader.integer();
    if (count < 0) {
      report.fault = at("negative tag count " + std::to_string(count), countAt);
      return report;
    }
    // The texts are read only to move past them. 3LL keeps the product from overflowing: a count
    // of 2147483647 gives 6442450941 items, too many for a 32-bit int.
    for (long long item = 0; item < 3LL * count; ++item) reader.text();
    const std::uint64_t endAt = reader.offset();
    if (reader.text() != kEndMarker)
      report.fault = at(
          std::string("the end marker ") + kEndMarker + " is missing", endAt);
  } catch (const OvRTArchiveError& error) {
    // A version read before the error stays in the report; if the error came earlier, it is still
    // 0.
    report.fault = error.what();
  }
  return report;
}

}  // namespace tagtool
