// Loading a tag array with an explanation of a refusal: the reason and the
// byte offset come from the loader itself (the code OvTagArray::Serialize
// runs), so what a caller reports is exactly why the load stopped.
#ifndef OVTAGARRAYLOAD_H
#define OVTAGARRAYLOAD_H

#include <cstdint>
#include <string>

#include "ruvo_tag_export.h"

class OvRTArchive;
class OvTagArray;

// What one load of a tag array from an archive found.
struct OvTagArrayLoadReport {
  // The whole array was loaded.
  bool loaded = false;
  // "" when loaded; else "<what is wrong> at byte N".
  std::string error;
  // N: byte offset from the archive's first byte.
  std::uint64_t errorOffset = 0;
  // The layout version stored, once it was read.
  int layoutVersion = 0;
};

// Loads `tags` from the loading archive by the very code of
// OvTagArray::Serialize (which calls the same routine and turns a failure
// into int -1), with the same effects on `tags`, and reports rather than
// throwing. A fault of the layout reads "the first item is not the start
// marker <StartTagArray>", "layout version V is newer than the newest this
// library reads (1)", "negative tag count N" or "the end marker
// <EndTagArray> is missing", at the first byte of the offending item (any
// sound item in a marker's place that is not the marker: another text,
// however long, or an integer); a fault of the archive (damage, the end of
// the data) keeps OvRTArchiveError's what() and offset. On
// success the archive stands just past "<EndTagArray>". Throws nothing.
RUVO_TAG_EXPORT OvTagArrayLoadReport OvLoadTagArray(OvRTArchive& archive,
                                                    OvTagArray& tags);

#endif  // OVTAGARRAYLOAD_H
