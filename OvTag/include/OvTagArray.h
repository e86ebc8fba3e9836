// OvTagArray: an ordered list of tags whose storage is shared between copies.
//
// Copies and assignments share one block of tags: a tag changed through one
// array is seen through every array that shares the block. A deep copy, the
// mask selection and SetTagCount (and so loading) give an array a block of
// its own and leave the other sharers the old one.
//
// Thread safety: arrays that share a block may be copied, assigned and
// destroyed on different threads at once. Everything else on one array or
// one shared block (changing tags, SetTagCount, loading, printing) is the
// caller's to serialise.
#ifndef OVTAGARRAY_H
#define OVTAGARRAY_H

#include <iosfwd>

#include "OvMathLA/vector.h"
#include "OvTag.h"
#include "ruvo_tag_export.h"

class RUVO_TAG_EXPORT OvTagArray {
 public:
  // No tags.
  OvTagArray();
  // Shares `other`'s tags, or copies them into a block of its own when
  // `deep` is set. Also the copy constructor: arrays passed by value share.
  OvTagArray(const OvTagArray& other, bool deep = false);
  // Copies of the tags of `source` that `mask` selects, in ascending order:
  // tag j when mask[j] is non-zero, for j below both sizes; every tag when
  // `mask` is empty. Never shares with `source`. Throws std::bad_alloc.
  OvTagArray(const OvTagArray& source, OvMathLA::vector<int>& mask);
  virtual ~OvTagArray();

  // Shares `other`'s block, giving up this array's share of its own.
  OvTagArray& operator=(const OvTagArray& other);

  // Replaces the tags with `count` default tags (none when count <= 0) in a
  // new block; arrays that shared the old block keep it unchanged. The new
  // block is complete before the old is given up. Throws std::bad_alloc.
  void SetTagCount(int count);

  int GetTagCount();

  // Tag `index` modulo the count (negative counts from the end); valid while
  // the block lives. Throws std::out_of_range when there are no tags.
  OvTag& operator[](int index);

  // The greatest byte length of the tags' model names, DCS names or units;
  // 0 when there are no tags.
  int GetMaxModelTagLength();
  int GetMaxDCSTagLength();
  int GetMaxUnitsLength();

  // Each tag's line (OvTag::print) in index order; nothing else. The integer
  // is not used.
  void print(std::ostream& os, int);

  // Stores the array: "<StartTagArray>", the layout version, the count, each
  // tag, "<EndTagArray>". Or loads it when `archive` is loading, checking the
  // markers, refusing a newer version or a negative count. Any failure
  // leaves as a thrown int -1. A load that fails before the tags are read
  // leaves the array as it was; one that fails later leaves it with its new
  // block, the tags read so far loaded and the rest at their defaults. Past
  // 65536 tags the block is taken only once every tag is in, so a count the
  // data does not back also leaves the array as it was. OvLoadTagArray
  // (OvTagArrayLoad.h) loads by the same code and says why a load failed.
  // Storing checks no length: a text longer than OvTagMaxTextLength stores,
  // and every load of that archive then fails.
  void Serialize(OvRTArchive& archive);

 protected:
  // The layout version that Serialize writes, and the newest it loads.
  static int GetVersion();

 private:
  // The loading half of Serialize; stores the version read in `nVersion`.
  // Throws what stopped it: a layout fault, the archive's error, or an
  // allocation failure.
  void Load(OvRTArchive& archive, int& nVersion);
  void LoadTags(OvRTArchive& archive, int count);
  // Reaches Load for OvLoadTagArray; defined in the library only.
  friend class OvTagArrayLoader;

  static int m_version;
  OvMathLA::vector<OvTag> m_tags;
};

// tags.print(os, 10); returns os.
RUVO_TAG_EXPORT std::ostream& operator<<(std::ostream& os, OvTagArray& tags);

// Both call tags.Serialize(ar): the archive's mode decides the direction.
RUVO_TAG_EXPORT OvRTArchive& operator<<(OvRTArchive& ar, OvTagArray& tags);
RUVO_TAG_EXPORT OvRTArchive& operator>>(OvRTArchive& ar, OvTagArray& tags);

#endif  // OVTAGARRAY_H
