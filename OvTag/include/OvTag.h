// OvTag: one variable named three ways -- its name in a model, its name in
// the DCS (distributed control system) and its units.
//
// A tag owns its three texts; copies are deep. Texts are plain 8-bit
// characters, never converted or checked, and cross the interface as
// NUL-terminated strings. A tag belongs to one thread at a time.
#ifndef OVTAG_H
#define OVTAG_H

#include <cstddef>
#include <iosfwd>
#include <new>
#include <string>

#include "ruvo_tag_export.h"

class OvRTArchive;
class OvTagArray;

// The longest text, in bytes without its NUL, that a tag loads back from an
// archive: each text is loaded through a buffer of this many bytes plus one.
// A longer text stores with success, and every load of it then fails.
constexpr std::size_t OvTagMaxTextLength = 1023;

class RUVO_TAG_EXPORT OvTag {
 public:
  // Empty model name; DCS name and units "Unknown".
  OvTag();
  OvTag(const OvTag& other);
  OvTag& operator=(const OvTag& other);
  virtual ~OvTag();

  // Each getter returns the tag's own text, valid until that text changes
  // (its setter, assignment to the tag, loading it) or the tag is destroyed.
  const char* GetModelName() const;
  const char* GetDCSName() const;
  const char* GetUnits() const;

  // Each setter copies `text`; a null pointer sets the empty text. Nothing
  // is checked: a text longer than OvTagMaxTextLength stores but never loads.
  void SetModelName(const char* text);
  void SetDCSName(const char* text);
  void SetUnits(const char* text);

  // Writes "Name:\t<model>\tDCS Name:\t<dcs>\tUnits:\t<units>\n" as seven
  // formatted insertions (a field width set on `os` applies to the first
  // piece only). The integer is not used.
  void print(std::ostream& os, int);

  // Arrays of tags, such as the blocks of tag arrays, from the global
  // operator new[] and delete[]; a block of several megabytes is first
  // offered to the system's huge pages where it has them (fewer page
  // faults). The nothrow and placement forms are the global ones.
  static void* operator new[](std::size_t size);
  static void* operator new[](std::size_t size, const std::nothrow_t&) noexcept;
  static void* operator new[](std::size_t size, void* place) noexcept {
    return ::operator new[](size, place);
  }
  static void operator delete[](void* block) noexcept;
  static void operator delete[](void* block, const std::nothrow_t&) noexcept;
  static void operator delete[](void*, void*) noexcept {}

  // Stores the three texts, or loads them when `archive` is loading. Any
  // failure leaves as a thrown int -1; a failed load keeps the texts read
  // before the failure and the old values of the rest. Storing checks no
  // length: a text longer than OvTagMaxTextLength stores, and its load fails.
  void Serialize(OvRTArchive& archive);

 private:
  friend class OvTagArray;  // moves tags between blocks while loading

  // The loading half of Serialize; lets whatever stopped it through.
  void Load(OvRTArchive& archive);

  std::string m_modelName;
  std::string m_dcsName;
  std::string m_units;
};

// tag.print(os, 10); returns os.
RUVO_TAG_EXPORT std::ostream& operator<<(std::ostream& os, OvTag& tag);

// Both call tag.Serialize(ar): the archive's mode decides the direction.
RUVO_TAG_EXPORT OvRTArchive& operator<<(OvRTArchive& ar, OvTag& tag);
RUVO_TAG_EXPORT OvRTArchive& operator>>(OvRTArchive& ar, OvTag& tag);

#endif  // OVTAG_H
