// The units cache of records and frames: equal texts handed out as one str.
#ifndef RUVO_PYTHON_SHARED_TEXTS_H
#define RUVO_PYTHON_SHARED_TEXTS_H

#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "text.h"

namespace ruvo_python {

// One str for each text seen lately: units repeat from tag to tag, and
// handing out the same object again is faster than decoding the bytes anew,
// and smaller. A text may sit in either of two neighbouring slots chosen by
// its hash, so that two units whose hashes meet do not keep pushing each
// other out (a list has tens to a few hundred units); a text that finds
// neither takes the first slot's place. The memory is bounded.
class SharedTexts {
 public:
  SharedTexts() : m_slots(kSlots) {}

  // A new reference to a str of `text`.
  PyObject* get(const char* text) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    std::size_t length = 0;
    for (; text[length]; ++length)
      hash = (hash ^ static_cast<unsigned char>(text[length])) * 16777619u;
    Slot& first = m_slots[hash % kSlots];
    Slot& second = m_slots[(hash + 1) % kSlots];
    Slot* slot = first.holds(text, length)    ? &first
                 : second.holds(text, length) ? &second
                                              : nullptr;
    if (!slot) {
      slot = first.str && !second.str ? &second : &first;
      slot->str = textToPython(text, length);
      slot->bytes.assign(text, length);
    }
    return slot->str.inc_ref().ptr();
  }

 private:
  static constexpr std::size_t kSlots = 512;
  struct Slot {
    bool holds(const char* text, std::size_t length) const {
      return str && bytes.size() == length &&
             std::memcmp(bytes.data(), text, length) == 0;
    }
    std::string bytes;
    pybind11::object str;
  };
  std::vector<Slot> m_slots;
};

}  // namespace ruvo_python

#endif  // RUVO_PYTHON_SHARED_TEXTS_H
