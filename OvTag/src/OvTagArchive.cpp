// Storing and loading tags and tag arrays through an OvRTArchive, and the
// explained load of OvTagArrayLoad.h.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <utility>

#include "OvRTArchive.h"
#include "OvTag.h"
#include "OvTagArray.h"
#include "OvTagArrayLoad.h"

namespace {
const char kStartMarker[] = "<StartTagArray>";
const char kEndMarker[] = "<EndTagArray>";

// A declared count is trusted for this many tags only; past it the block
// grows as tags arrive, so a damaged count cannot claim more memory than a
// fixed factor of what the data really holds.
constexpr int kTrustedTagCount = 65536;
constexpr int kGrowthFactor = 4;
// The fewest bytes a stored tag takes: three empty text items of 5 bytes
// (docs/archive-format.md).
constexpr std::uint64_t kLeastTagBytes = 15;

// A stored array that breaks the layout. Serialize turns it into -1 as it
// does every failure; OvLoadTagArray reports it.
struct LayoutFault {
  std::string message;
  std::uint64_t offset;  // the first byte of the offending item
};

void readMarker(OvRTArchive& archive, const char* expected, const char* fault) {
  const std::uint64_t at = archive.GetPosition();
  char szaIgnore[20];
  try {
    archive.ReadString(szaIgnore, sizeof szaIgnore);
  } catch (const OvRTArchiveError&) {
    // A loading archive that refused without reading has a sound item
    // there, of the other kind or longer than any marker: not the marker.
    // Damage, the end of the data and misuse are the archive's to report.
    if (!archive.IsStoring() && !archive.IsSpent()) {
      throw LayoutFault{fault, at};
    }
    throw;
  }
  if (std::strcmp(szaIgnore, expected) != 0) throw LayoutFault{fault, at};
}

std::string atByte(const std::string& message, std::uint64_t offset) {
  return message + " at byte " + std::to_string(offset);
}
}  // namespace

int OvTagArray::m_version = 1;

int OvTagArray::GetVersion() { return m_version; }

void OvTag::Serialize(OvRTArchive& archive) {
  try {
    if (archive.IsStoring()) {
      archive.WriteString(m_modelName.c_str());
      archive.WriteString(m_dcsName.c_str());
      archive.WriteString(m_units.c_str());
    } else {
      Load(archive);
    }
  } catch (...) {
    throw -1;
  }
}

void OvTag::Load(OvRTArchive& archive) {
  char buffer[OvTagMaxTextLength + 1];
  archive.ReadString(buffer, sizeof buffer);
  m_modelName = buffer;
  archive.ReadString(buffer, sizeof buffer);
  m_dcsName = buffer;
  archive.ReadString(buffer, sizeof buffer);
  m_units = buffer;
}

void OvTagArray::Serialize(OvRTArchive& archive) {
  try {
    if (archive.IsStoring()) {
      archive.WriteString(kStartMarker);
      archive << GetVersion();
      archive << m_tags.size();
      OvTag* tag = m_tags.data();
      for (int i = 0, n = m_tags.size(); i < n; ++i) tag[i].Serialize(archive);
      archive.WriteString(kEndMarker);
    } else {
      int nVersion = 0;
      Load(archive, nVersion);
    }
  } catch (...) {
    throw -1;
  }
}

void OvTagArray::Load(OvRTArchive& archive, int& nVersion) {
  readMarker(archive, kStartMarker,
             "the first item is not the start marker <StartTagArray>");
  std::uint64_t at = archive.GetPosition();
  archive >> nVersion;
  if (nVersion > GetVersion()) {
    throw LayoutFault{"layout version " + std::to_string(nVersion) +
                          " is newer than the newest this library reads (" +
                          std::to_string(GetVersion()) + ")",
                      at};
  }
  at = archive.GetPosition();
  int TagElems = 0;
  archive >> TagElems;
  if (TagElems < 0) {
    throw LayoutFault{"negative tag count " + std::to_string(TagElems), at};
  }
  LoadTags(archive, TagElems);
  readMarker(archive, kEndMarker, "the end marker <EndTagArray> is missing");
}

class OvTagArrayLoader {
 public:
  static void Load(OvTagArray& tags, OvRTArchive& archive, int& version) {
    tags.Load(archive, version);
  }
};

OvTagArrayLoadReport OvLoadTagArray(OvRTArchive& archive, OvTagArray& tags) {
  OvTagArrayLoadReport report;
  try {
    try {
      OvTagArrayLoader::Load(tags, archive, report.layoutVersion);
      report.loaded = true;
      return report;
    } catch (const LayoutFault& fault) {
      report.errorOffset = fault.offset;
      report.error = atByte(fault.message, fault.offset);
    } catch (const OvRTArchiveError& error) {
      report.errorOffset = error.GetOffset();
      report.error = error.what();
    } catch (const std::bad_alloc&) {
      report.errorOffset = archive.GetPosition();
      report.error =
          atByte("not enough memory to load the tags", report.errorOffset);
    } catch (const std::exception& error) {
      report.errorOffset = archive.GetPosition();
      report.error = atByte(error.what(), report.errorOffset);
    } catch (...) {
      report.errorOffset = archive.GetPosition();
      report.error = atByte("the load failed", report.errorOffset);
    }
  } catch (...) {
    // Not even the message could be built; a text this short fits in the
    // string itself.
    try {
      report.error = "out of memory";
    } catch (...) {
    }
  }
  return report;
}

void OvTagArray::LoadTags(OvRTArchive& archive, int count) {
  if (count <= kTrustedTagCount) {
    SetTagCount(count);
    OvTag* tag = m_tags.data();
    for (int i = 0; i < count; ++i) tag[i].Load(archive);
    return;
  }

  // Tags load into a block of our own; the array takes it only once all
  // `count` tags are in, so a count the data does not back leaves the array
  // as it was. When the bytes at hand hold that many tags, the block is
  // made whole at once; else it grows geometrically as tags arrive.
  if (archive.GetBytesAvailable() / kLeastTagBytes >=
      static_cast<std::uint64_t>(count)) {
    OvMathLA::vector<OvTag> block(count);
    OvTag* tag = block.data();
    for (int i = 0; i < count; ++i) tag[i].Load(archive);
    m_tags = block;
    return;
  }
  OvMathLA::vector<OvTag> block(kTrustedTagCount);
  for (int loaded = 0; loaded < count; ++loaded) {
    if (loaded == block.size()) {
      const int capacity = static_cast<int>(
          std::min<long long>(count, 1LL * loaded * kGrowthFactor));
      OvMathLA::vector<OvTag> larger(capacity);
      OvTag* from = block.data();
      OvTag* to = larger.data();
      // The old block dies with the reassignment below, so its texts can
      // be moved rather than copied.
      for (int k = 0; k < loaded; ++k) {
        to[k].m_modelName = std::move(from[k].m_modelName);
        to[k].m_dcsName = std::move(from[k].m_dcsName);
        to[k].m_units = std::move(from[k].m_units);
      }
      block = larger;
    }
    block.data()[loaded].Load(archive);
  }
  m_tags = block;
}

OvRTArchive& operator<<(OvRTArchive& ar, OvTag& tag) {
  tag.Serialize(ar);
  return ar;
}

OvRTArchive& operator>>(OvRTArchive& ar, OvTag& tag) {
  tag.Serialize(ar);
  return ar;
}

OvRTArchive& operator<<(OvRTArchive& ar, OvTagArray& tags) {
  tags.Serialize(ar);
  return ar;
}

OvRTArchive& operator>>(OvRTArchive& ar, OvTagArray& tags) {
  tags.Serialize(ar);
  return ar;
}
