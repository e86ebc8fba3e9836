#include "repeated_texts.h"

#include <algorithm>

#include "matching.h"

namespace ruvo_review {

FirstSeen::FirstSeen(std::size_t count) {
  std::size_t size = 16;
  while (size < count * 13 / 10) size *= 2;
  slots_.resize(size);
  mask_ = size - 1;
}

std::vector<std::uint32_t> firstWithSameText(OvTagArray& tags, TagField field,
                                             const Placeholders& placeholders) {
  const auto count = static_cast<std::size_t>(tags.GetTagCount());
  std::vector<std::uint32_t> first(count, kUnmatched);
  FirstSeen seen(count);
  auto textAt = [&tags, field](std::uint32_t index) {
    return std::string_view(textOf(tags, index, field));
  };
  // A block of tags is hashed first, then looked up with each slot asked
  // for ahead of its turn; a block keeps its hashes in the cache, where an
  // array of every tag's would not be.
  constexpr std::size_t kBlock = 1024, kAhead = 16;
  std::uint64_t hashes[kBlock];
  for (std::size_t from = 0; from < count; from += kBlock) {
    const std::size_t n = std::min(kBlock, count - from);
    for (std::size_t k = 0; k < n; ++k)
      hashes[k] =
          FirstSeen::hashOf(textAt(static_cast<std::uint32_t>(from + k)));
    for (std::size_t k = 0; k < n; ++k) {
      if (k + kAhead < n) seen.prefetch(hashes[k + kAhead]);
      const auto index = static_cast<std::uint32_t>(from + k);
      const std::uint32_t earlier = seen.firstOf(hashes[k], index, textAt);
      if (earlier != kUnmatched && !placeholders.contains(textAt(index)))
        first[index] = earlier;
    }
  }
  return first;
}

}  // namespace ruvo_review
