#include "OvTagArray.h"

#include <cstddef>
#include <ostream>
#include <string>

OvTagArray::OvTagArray() = default;

OvTagArray::OvTagArray(const OvTagArray& other, bool deep)
    : m_tags(other.m_tags, deep ? 1 : 0) {}

OvTagArray::~OvTagArray() = default;

OvTagArray& OvTagArray::operator=(const OvTagArray& other) {
  m_tags = other.m_tags;
  return *this;
}

void OvTagArray::SetTagCount(int count) {
  // Built whole before the assignment gives up the old block, so a failed
  // allocation leaves the array as it was.
  OvMathLA::vector<OvTag> fresh(count, nullptr, 0);
  m_tags = fresh;
}

int OvTagArray::GetTagCount() { return m_tags.size(); }

OvTag& OvTagArray::operator[](int index) { return m_tags[index]; }

namespace {
// Texts set through the interface or loaded from an archive never hold a
// NUL, so a string's size is the length up to its terminating NUL.
int longest(const OvMathLA::vector<OvTag>& tags,
            std::size_t (*length)(const OvTag&)) {
  std::size_t best = 0;
  const OvTag* tag = tags.data();
  for (int i = 0, n = tags.size(); i < n; ++i) {
    const std::size_t len = length(tag[i]);
    if (len > best) best = len;
  }
  return static_cast<int>(best);
}
}  // namespace

int OvTagArray::GetMaxModelTagLength() {
  return longest(m_tags, [](const OvTag& t) { return t.m_modelName.size(); });
}

int OvTagArray::GetMaxDCSTagLength() {
  return longest(m_tags, [](const OvTag& t) { return t.m_dcsName.size(); });
}

int OvTagArray::GetMaxUnitsLength() {
  return longest(m_tags, [](const OvTag& t) { return t.m_units.size(); });
}

void OvTagArray::print(std::ostream& os, int) {
  OvTag* tag = m_tags.data();
  for (int i = 0, n = m_tags.size(); i < n; ++i) tag[i].print(os, 10);
}

std::ostream& operator<<(std::ostream& os, OvTagArray& tags) {
  tags.print(os, 10);
  return os;
}
