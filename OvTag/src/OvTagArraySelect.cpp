/*
 * Builds a masked copy in two passes: count the selected tags, then copy them into a block of that
 * size.
 */
#include <algorithm>

#include "OvTagArray.h"

OvTagArray::OvTagArray(const OvTagArray& source, OvMathLA::vector<int>& mask) {
  const int n = source.m_tags.size();
  const int consulted = std::min(mask.size(), n);
  const int* selects = mask.data();

  int selected = n;  // an empty mask selects every tag
  if (mask.size() > 0) {
    selected = 0;
    for (int j = 0; j < consulted; ++j) selected += selects[j] != 0;
  }
  SetTagCount(selected);
  if (selected == 0) return;

  const OvTag* from = source.m_tags.data();
  OvTag* to = m_tags.data();
  if (mask.size() == 0) {
    std::copy(from, from + n, to);
  } else {
    // Same bound and test as the count, so `to` stays within the block: mask {0, 5, 1} over two
    // tags copies tag 1 only.
    for (int j = 0; j < consulted; ++j)
      if (selects[j]) *to++ = from[j];
  }
}
