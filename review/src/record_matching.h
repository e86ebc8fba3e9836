// How the merge matches records: dense ids for the keys of all three
// inputs, and each side's records matched with the base's.
#ifndef RUVO_REVIEW_RECORD_MATCHING_H
#define RUVO_REVIEW_RECORD_MATCHING_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "prefetch.h"
#include "ruvo_review/record_merge.h"

namespace ruvo_review {

// A hash table from records to the first record of each equivalence class
// and, through `next`, the class's later records in order: the engine of
// every match below. `Equal(a, b)` compares records a and b of one table;
// `hash(i)` is record i's hash. Open addressing, sized once for `expected`
// classes and grown when they are more.
class RecordClasses {
 public:
  explicit RecordClasses(std::size_t expected);
  // The class of a record with hash `hash`, found by `same(first)` on the
  // first record of each candidate class; kAbsent when none (nothing is
  // added).
  template <typename Same>
  std::uint32_t find(std::uint64_t hash, Same same) const;
  // The class of a record with hash `hash` (a new one when none is `same`),
  // and its index among the classes.
  template <typename Same>
  std::uint32_t insert(std::uint64_t hash, Same same, std::uint32_t record);
  std::uint32_t first(std::uint32_t id) const { return firsts_[id]; }
  std::size_t classes() const { return firsts_.size(); }
  // Asks for the slot a record with hash `hash` starts at, ahead of its
  // use: slots are met in no order a cache could guess.
  void prefetch(std::uint64_t hash) const {
    ruvo_review::prefetch(&slots_[hash & mask_]);
  }

 private:
  struct Slot {
    std::uint32_t tag = 0;  // the hash's high bits, to pass others by
    std::uint32_t id = kAbsent;
  };
  void grow();
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> firsts_;
  std::vector<std::uint64_t> hashes_;  // each class's, for growing
  std::size_t mask_ = 0;
};

template <typename Same>
std::uint32_t RecordClasses::find(std::uint64_t hash, Same same) const {
  const auto tag = static_cast<std::uint32_t>(hash >> 32);
  for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
    const Slot& slot = slots_[at];
    if (slot.id == kAbsent) return kAbsent;
    if (slot.tag == tag && same(firsts_[slot.id])) return slot.id;
  }
}

template <typename Same>
std::uint32_t RecordClasses::insert(std::uint64_t hash, Same same,
                                    std::uint32_t record) {
  if ((firsts_.size() + 1) * 10 > slots_.size() * 7) grow();
  const auto tag = static_cast<std::uint32_t>(hash >> 32);
  for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
    Slot& slot = slots_[at];
    if (slot.id == kAbsent) {
      slot.tag = tag;
      slot.id = static_cast<std::uint32_t>(firsts_.size());
      firsts_.push_back(record);
      hashes_.push_back(hash);
      return slot.id;
    }
    if (slot.tag == tag && same(firsts_[slot.id])) return slot.id;
  }
}

// A well-mixed hash of a text, and of texts one after another.
std::uint64_t textHash(std::string_view text);
std::uint64_t combined(std::uint64_t seed, std::uint64_t hash);

// The keys of the three inputs as dense ids (one text, one id, whichever
// input it is in), and how many records of each input have each key.
struct KeyIds {
  std::vector<std::uint32_t> base, ours, theirs;  // each record's key id
  std::vector<std::uint32_t> baseCount, oursCount, theirsCount;  // by id
  std::vector<std::uint32_t> firstBase;  // by id: its first base record
  std::size_t count = 0;
};
KeyIds keyIdsOf(const RecordTable& base, const RecordTable& ours,
                const RecordTable& theirs, std::size_t key);

// One side's records matched with the base's. Records whose key neither
// repeats (in the base or on the side) are matched by key. The records of
// a key that repeats are matched by all their texts (in order, among
// equals), then by the identity field where that leaves one record on each
// side; the rest are taken for removed and added, since which became which
// cannot be told. Last, records left on both sides whose texts other than
// the key agree, the identity field no placeholder, are one record renamed.
struct SideMatch {
  std::vector<std::uint32_t> baseOf;  // for each side record, or kAbsent
  std::vector<std::uint32_t> ofBase;  // for each base record, or kAbsent
  // By key id: a repeated key with side records left unmatched, so that
  // its base records left unmatched may have been changed past telling
  // rather than removed.
  std::vector<bool> untold;
  bool reordered = false;  // matched records out of base order
};
SideMatch matchSide(const RecordTable& base, const RecordTable& side,
                    const std::vector<std::uint32_t>& baseKeys,
                    const std::vector<std::uint32_t>& sideKeys,
                    const std::vector<std::uint32_t>& baseCount,
                    const std::vector<std::uint32_t>& sideCount,
                    const std::vector<std::uint32_t>& firstBase,
                    const RecordRules& rules);

// Whether record i of `a` and record j of `b` hold the same texts (the
// field `skip` left out; kNoField compares all).
bool sameRecord(const RecordTable& a, std::size_t i, const RecordTable& b,
                std::size_t j, std::size_t skip = kNoField);

}  // namespace ruvo_review

#endif  // RUVO_REVIEW_RECORD_MATCHING_H
