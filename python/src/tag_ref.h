// TagRef: what a Python `Tag` holds.
//
// Every Python tag is tag `index` of a block of tags, held through a share
// of that block (an OvTagArray copy), so a view keeps its block alive after
// the array it came from is gone, and keeps showing that block after the
// array moves to a new one (set_count, load). A tag made in Python is tag 0
// of a block of its own.
#ifndef RUVO_PYTHON_TAG_REF_H
#define RUVO_PYTHON_TAG_REF_H

#include "OvTagArray.h"

namespace ruvo_python {

class TagRef {
 public:
  // A tag of its own with the library's defaults.
  TagRef() : m_index(0), m_view(false) { m_block.SetTagCount(1); }
  // Tag `index` (within range) of the block `array` holds now.
  TagRef(const OvTagArray& array, int index)
      : m_block(array), m_index(index), m_view(true) {}

  OvTag& tag() { return m_block[m_index]; }
  // The tag's index in its block, or -1 for a tag of its own (for messages).
  long long site() const { return m_view ? m_index : -1; }

 private:
  OvTagArray m_block;  // a share of the block
  int m_index;
  bool m_view;
};

}  // namespace ruvo_python

#endif  // RUVO_PYTHON_TAG_REF_H
