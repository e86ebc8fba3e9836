#include "repeated_texts.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

#include "matching.h"

namespace ruvo_review {

namespace {

inline void prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

// A text in the table: its hash's high bits (to pass others by without a
// compare) and its first tag.
struct Slot {
  std::uint32_t hash = 0;
  std::uint32_t first = kUnmatched;
};

}  // namespace

std::vector<std::uint32_t> firstWithSameText(OvTagArray& tags, TagField field,
                                             const Placeholders& placeholders) {
  const auto count = static_cast<std::size_t>(tags.GetTagCount());
  std::vector<std::uint32_t> first(count, kUnmatched);
  std::size_t size = 16;
  while (size < count * 13 / 10) size *= 2;
  const std::size_t mask = size - 1;
  std::vector<Slot> slots(size);

  // A block of tags is hashed first, then looked up with each slot asked
  // for ahead of its turn: the slots are met in no order a cache could
  // guess. A block keeps the hashes in the cache, where one array of them
  // for every tag would not be.
  constexpr std::size_t kBlock = 1024, kAhead = 16;
  std::string_view texts[kBlock];
  std::uint64_t hashes[kBlock];
  for (std::size_t from = 0; from < count; from += kBlock) {
    const std::size_t n = std::min(kBlock, count - from);
    for (std::size_t k = 0; k < n; ++k) {
      texts[k] = textOf(tags, from + k, field);
      hashes[k] = std::hash<std::string_view>()(texts[k]);
    }
    for (std::size_t k = 0; k < n; ++k) {
      if (k + kAhead < n) prefetch(&slots[hashes[k + kAhead] & mask]);
      const std::uint64_t full = hashes[k];
      const auto high =
          static_cast<std::uint32_t>((full * 0x9E3779B97F4A7C15ull) >> 32);
      const auto index = static_cast<std::uint32_t>(from + k);
      for (std::size_t at = full & mask;; at = (at + 1) & mask) {
        Slot& slot = slots[at];
        if (slot.first == kUnmatched) {
          slot = {high, index};
          break;
        }
        if (slot.hash == high && texts[k] == textOf(tags, slot.first, field)) {
          if (!placeholders.contains(texts[k])) first[index] = slot.first;
          break;
        }
      }
    }
  }
  return first;
}

}  // namespace ruvo_review
