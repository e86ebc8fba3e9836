// Finding the tags whose text an earlier tag has too, by hashing: one pass
// over the tags, whatever their order and however often a text repeats.
#ifndef RUVO_REVIEW_REPEATED_TEXTS_H
#define RUVO_REVIEW_REPEATED_TEXTS_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "OvTagArray.h"
#include "prefetch.h"
#include "ruvo_review/diff.h"
#include "ruvo_review/placeholders.h"

namespace ruvo_review {

// The texts met so far, each with the first tag that had it: an
// open-addressing table of 8 bytes a slot, some 20 bytes a tag at most.
class FirstSeen {
 public:
  // Room for `count` texts.
  explicit FirstSeen(std::size_t count);

  static std::uint64_t hashOf(std::string_view text) {
    return std::hash<std::string_view>()(text);
  }

  // Asks for the slot of `hash` ahead of its use: the slots are met in no
  // order a cache could guess.
  void prefetch(std::uint64_t hash) const {
    ruvo_review::prefetch(&slots_[hash & mask_]);
  }

  // The first tag met with the text of tag `index` (whose hash is `hash`),
  // or kUnmatched when it is the first, which is then kept. `textOf(i)` is
  // tag i's text, asked for only when two hashes agree.
  template <typename TextOf>
  std::uint32_t firstOf(std::uint64_t hash, std::uint32_t index,
                        const TextOf& textOf) {
    // The hash's high bits, which the slot's index does not use, tell
    // most other texts apart without a compare.
    const auto high =
        static_cast<std::uint32_t>((hash * 0x9E3779B97F4A7C15ull) >> 32);
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      Slot& slot = slots_[at];
      if (slot.first == kUnmatched) {
        slot = {high, index};
        return kUnmatched;
      }
      if (slot.hash == high && textOf(index) == textOf(slot.first))
        return slot.first;
    }
  }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t first = kUnmatched;
  };
  std::vector<Slot> slots_;
  std::size_t mask_;
};

// For each tag whose text `field` an earlier tag has too, the index of the
// first tag with it; kUnmatched for the others and for the texts that
// `placeholders` holds.
std::vector<std::uint32_t> firstWithSameText(OvTagArray& tags, TagField field,
                                             const Placeholders& placeholders);

}  // namespace ruvo_review

#endif  // RUVO_REVIEW_REPEATED_TEXTS_H
