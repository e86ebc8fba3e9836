#include "repeated_texts.h"

#include <future>

#include "matching.h"

namespace ruvo_review {

FirstSeen::FirstSeen(std::size_t count) {
  std::size_t size = 16;
  while (size < count * 13 / 10) size *= 2;
  slots_.resize(size);
  mask_ = size - 1;
}

std::vector<std::uint32_t> firstWithSameText(OvTagArray& tags, TagField field,
                                             const Placeholders& placeholders,
                                             unsigned parts) {
  const auto count = static_cast<std::size_t>(tags.GetTagCount());
  std::vector<std::uint32_t> first(count, kUnmatched);
  if (parts == 0) parts = 1;
  auto textAt = [&tags, field](std::uint32_t index) {
    return std::string_view(textOf(tags, index, field));
  };
  // Every text's hash first, a share of the tags on each thread.
  std::vector<std::uint64_t> hashes(count);
  auto onThreads = [parts](auto&& work) {
    std::vector<std::future<void>> others;
    for (unsigned p = 1; p < parts; ++p)
      others.push_back(std::async(std::launch::async, work, p));
    work(0u);
    for (std::future<void>& other : others) other.get();
  };
  onThreads([&](unsigned p) {
    const std::size_t from = count * p / parts, to = count * (p + 1) / parts;
    for (std::size_t i = from; i < to; ++i)
      hashes[i] = FirstSeen::hashOf(textAt(static_cast<std::uint32_t>(i)));
  });
  // Then each thread takes the texts of one share of the hashes, in the
  // order of the tags, with a table of its own: a text's tags all fall to
  // one thread, which sees the first of them first. The share is taken
  // from bits that neither the slot nor the slot's check uses.
  auto partOf = [parts](std::uint64_t hash) {
    return static_cast<unsigned>(((hash * 0x9E3779B97F4A7C15ull) >> 24) &
                                 0xFF) %
           parts;
  };
  onThreads([&](unsigned p) {
    std::size_t mine = 0;
    for (std::uint64_t hash : hashes) mine += partOf(hash) == p;
    FirstSeen seen(mine);
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < count; ++i) {
      if (i + kAhead < count && partOf(hashes[i + kAhead]) == p)
        seen.prefetch(hashes[i + kAhead]);
      if (partOf(hashes[i]) != p) continue;
      const auto index = static_cast<std::uint32_t>(i);
      const std::uint32_t earlier = seen.firstOf(hashes[i], index, textAt);
      if (earlier != kUnmatched && !placeholders.contains(textAt(index)))
        first[i] = earlier;
    }
  });
  return first;
}

}  // namespace ruvo_review
