#include "OvTag.h"

#include <new>
#include <ostream>

#include "ruvo_memory/huge_pages.h"

// Initialised in place rather than through the setters: blocks of default
// tags are built by the million, and the constant texts need no measuring.
OvTag::OvTag() : m_dcsName("Unknown"), m_units("Unknown") {}

OvTag::OvTag(const OvTag& other) = default;
OvTag& OvTag::operator=(const OvTag& other) = default;
OvTag::~OvTag() = default;

namespace {
// Large blocks are offered huge pages: a million tags take about 100 MiB.
void* advised(void* block, std::size_t size) {
  if (block && size >= ruvo_memory::kHugePageBlock) {
    ruvo_memory::adviseHugePages(block, size);
  }
  return block;
}
}  // namespace

void* OvTag::operator new[](std::size_t size) {
  return advised(::operator new[](size), size);
}

void* OvTag::operator new[](std::size_t size,
                            const std::nothrow_t& nothrow) noexcept {
  return advised(::operator new[](size, nothrow), size);
}

void OvTag::operator delete[](void* block) noexcept {
  ::operator delete[](block);
}

void OvTag::operator delete[](void* block,
                              const std::nothrow_t& nothrow) noexcept {
  ::operator delete[](block, nothrow);
}

const char* OvTag::GetModelName() const { return m_modelName.c_str(); }
const char* OvTag::GetDCSName() const { return m_dcsName.c_str(); }
const char* OvTag::GetUnits() const { return m_units.c_str(); }

namespace {
void assign(std::string& field, const char* text) {
  if (text)
    field = text;
  else
    field.clear();
}
}  // namespace

void OvTag::SetModelName(const char* text) { assign(m_modelName, text); }
void OvTag::SetDCSName(const char* text) { assign(m_dcsName, text); }
void OvTag::SetUnits(const char* text) { assign(m_units, text); }

void OvTag::print(std::ostream& os, int) {
  os << "Name:\t" << m_modelName.c_str() << "\tDCS Name:\t" << m_dcsName.c_str()
     << "\tUnits:\t" << m_units.c_str() << "\n";
}

std::ostream& operator<<(std::ostream& os, OvTag& tag) {
  tag.print(os, 10);
  return os;
}
