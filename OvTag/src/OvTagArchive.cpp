// Storing and loading tags and tag arrays through an OvRTArchive.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "OvRTArchive.h"
#include "OvTag.h"
#include "OvTagArray.h"

namespace {
const char kStartMarker[] = "<StartTagArray>";
const char kEndMarker[] = "<EndTagArray>";

// A declared count is trusted for this many tags only; past it the block
// grows as tags arrive, so a damaged count cannot claim more memory than a
// fixed factor of what the data really holds.
constexpr int kTrustedTagCount = 65536;
constexpr int kGrowthFactor = 4;

// The field takes the text by moving in a string built from it: that
// builds inline, where assigning the characters goes through the general
// replace in the library, which costs more than most texts' bytes.
void assignLoaded(std::string& field, const char* text) {
  field = std::string(text);
}

void readMarker(OvRTArchive& archive, const char* expected) {
  char szaIgnore[20];
  archive.ReadString(szaIgnore, sizeof szaIgnore);
  if (std::strcmp(szaIgnore, expected) != 0) throw -1;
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
      char buffer[1024];
      archive.ReadString(buffer, sizeof buffer);
      assignLoaded(m_modelName, buffer);
      archive.ReadString(buffer, sizeof buffer);
      assignLoaded(m_dcsName, buffer);
      archive.ReadString(buffer, sizeof buffer);
      assignLoaded(m_units, buffer);
    }
  } catch (...) {
    throw -1;
  }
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
      readMarker(archive, kStartMarker);
      int nVersion = 0;
      archive >> nVersion;
      if (nVersion > GetVersion()) throw -1;
      int TagElems = 0;
      archive >> TagElems;
      if (TagElems < 0) throw -1;
      LoadTags(archive, TagElems);
      readMarker(archive, kEndMarker);
    }
  } catch (...) {
    throw -1;
  }
}

void OvTagArray::LoadTags(OvRTArchive& archive, int count) {
  if (count <= kTrustedTagCount) {
    SetTagCount(count);
    OvTag* tag = m_tags.data();
    for (int i = 0; i < count; ++i) tag[i].Serialize(archive);
    return;
  }

  // Tags load into a block of our own that grows geometrically; the array
  // takes it only once all `count` tags are in, so a count the data does not
  // back leaves the array as it was.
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
    block.data()[loaded].Serialize(archive);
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
