// A second, item-by-item reading of a stored tag array, for what the
// library's loader does not tell: the layout version stored, and why a load
// it refused without an archive error failed.
#ifndef RUVO_TAGTOOL_LAYOUT_H
#define RUVO_TAGTOOL_LAYOUT_H

#include <string>

namespace tagtool {

struct LayoutReport {
  int version = 0;    // the stored layout version, once read
  std::string fault;  // "" when the layout is sound; else "... at byte N"
};

// Reads the archive in `bytes` as a tag array: "<StartTagArray>", version,
// count, three texts a tag, "<EndTagArray>".
LayoutReport inspectLayout(const std::string& bytes);

}  // namespace tagtool

#endif  // RUVO_TAGTOOL_LAYOUT_H
