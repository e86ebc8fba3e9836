#include "matching.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <future>
#include <string_view>

#include "beside.h"
#include "prefetch.h"

namespace ruvo_review {

const char* textOf(OvTagArray& tags, std::size_t index, TagField field) {
  OvTag& tag = tags[static_cast<int>(index)];
  switch (field) {
    case TagField::kModelName:
      return tag.GetModelName();
    case TagField::kDcsName:
      return tag.GetDCSName();
    default:
      return tag.GetUnits();
  }
}

std::vector<std::uint32_t> sortedBy(OvTagArray& tags, TagField field,
                                    TagField then,
                                    const std::vector<std::uint32_t>* among) {
  std::vector<std::uint32_t> order;
  if (among) {
    order = *among;
  } else {
    order.resize(static_cast<std::size_t>(tags.GetTagCount()));
    for (std::size_t i = 0; i < order.size(); ++i)
      order[i] = static_cast<std::uint32_t>(i);
  }
  // The texts once, by position in `order`'s source: OvTagArray's
  // operator[] is cheap, but not free, inside a comparison.
  const std::size_t count = static_cast<std::size_t>(tags.GetTagCount());
  std::vector<const char*> first(count), second;
  for (std::uint32_t i : order) first[i] = textOf(tags, i, field);
  if (then != TagField::kNone) {
    second.resize(count);
    for (std::uint32_t i : order) second[i] = textOf(tags, i, then);
  }
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    int by = std::strcmp(first[a], first[b]);
    if (by == 0 && !second.empty()) by = std::strcmp(second[a], second[b]);
    return by != 0 ? by < 0 : a < b;
  });
  return order;
}

std::vector<std::size_t> longestIncreasing(
    const std::vector<std::uint32_t>& sequence) {
  std::vector<std::size_t> tails;  // positions ending the best runs so far
  std::vector<std::size_t> previous(sequence.size());
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    // Most tags keep their order: one that extends the longest run needs
    // no search.
    if (!tails.empty() && sequence[tails.back()] < sequence[i]) {
      previous[i] = tails.back();
      tails.push_back(i);
      continue;
    }
    auto at = std::lower_bound(tails.begin(), tails.end(), sequence[i],
                               [&sequence](std::size_t p, std::uint32_t value) {
                                 return sequence[p] < value;
                               });
    previous[i] = at == tails.begin() ? i : *(at - 1);
    if (at == tails.end())
      tails.push_back(i);
    else
      *at = i;
  }
  std::vector<std::size_t> run;
  if (tails.empty()) return run;
  for (std::size_t i = tails.back();; i = previous[i]) {
    run.push_back(i);
    if (previous[i] == i) break;
  }
  std::reverse(run.begin(), run.end());
  return run;
}

namespace {

// One key in the table of matchByKey: its first tag on each side, how many
// tags each side has with it, and the next tag of `before` to match.
struct KeySlot {
  std::uint32_t hash = 0;  // the key's, to pass others by without a compare
  std::uint32_t firstOld = kUnmatched;
  std::uint32_t firstNew = kUnmatched;
  std::uint32_t oldCount = 0;
  std::uint32_t newCount = 0;
  std::uint32_t nextOld = kUnmatched;
};

}  // namespace

KeyMatch matchByKey(OvTagArray& before, OvTagArray& after, TagField key) {
  const auto oldCount = static_cast<std::size_t>(before.GetTagCount());
  const auto newCount = static_cast<std::size_t>(after.GetTagCount());
  KeyMatch match;
  match.oldOfNew.assign(newCount, kUnmatched);
  match.oldMatched.assign(oldCount, false);

  // An open-addressing table of the keys, one slot a key, and for each tag
  // of `before` the next with its key: some 50 bytes a tag at most, where a
  // sort of both sides would compare long, alike names some forty times each.
  // Each key's hash is worked out first, in the order of the tags, so that
  // the table's slots can be fetched ahead of their turn.
  std::size_t size = 16;
  while (size < (oldCount + newCount) * 13 / 10) size *= 2;
  const std::size_t mask = size - 1;
  std::vector<KeySlot> slots(size);
  std::vector<std::uint32_t> nextWithKey(oldCount, kUnmatched);
  auto hashesOf = [key](OvTagArray& tags, std::size_t count) {
    std::vector<std::uint64_t> hashes(count);
    for (std::size_t i = 0; i < count; ++i)
      hashes[i] = std::hash<std::string_view>()(textOf(tags, i, key));
    return hashes;
  };
  auto slotOf = [&](const char* text, std::uint64_t full) -> KeySlot& {
    // Bits of the hash that the slot's index does not use (std::hash may
    // give only 32 bits).
    const auto hash =
        static_cast<std::uint32_t>((full * 0x9E3779B97F4A7C15ull) >> 32);
    for (std::size_t at = full & mask;; at = (at + 1) & mask) {
      KeySlot& slot = slots[at];
      const bool inOld = slot.firstOld != kUnmatched;
      const std::uint32_t any = inOld ? slot.firstOld : slot.firstNew;
      if (any == kUnmatched) {
        slot.hash = hash;
        return slot;
      }
      if (slot.hash == hash &&
          std::strcmp(text, textOf(inOld ? before : after, any, key)) == 0)
        return slot;
    }
  };
  constexpr std::size_t kAhead = 16;
  // NEW's hashes are worked out on another thread while OLD fills the
  // table: both read every text once, which is most of the work.
  std::future<std::vector<std::uint64_t>> newHashes =
      beside([&] { return hashesOf(after, newCount); });
  {
    const std::vector<std::uint64_t> hashes = hashesOf(before, oldCount);
    // While filling, nextOld is the last tag of `before` with the key.
    for (std::size_t i = 0; i < oldCount; ++i) {
      if (i + kAhead < oldCount) prefetch(&slots[hashes[i + kAhead] & mask]);
      KeySlot& slot = slotOf(textOf(before, i, key), hashes[i]);
      const auto index = static_cast<std::uint32_t>(i);
      if (slot.firstOld == kUnmatched)
        slot.firstOld = index;
      else
        nextWithKey[slot.nextOld] = index;
      slot.nextOld = index;
      ++slot.oldCount;
    }
  }
  for (KeySlot& slot : slots) slot.nextOld = slot.firstOld;
  // Occurrence k of a key in `after` takes occurrence k in `before`.
  const std::vector<std::uint64_t> hashes = newHashes.get();
  for (std::size_t j = 0; j < newCount; ++j) {
    if (j + kAhead < newCount) prefetch(&slots[hashes[j + kAhead] & mask]);
    KeySlot& slot = slotOf(textOf(after, j, key), hashes[j]);
    if (slot.firstNew == kUnmatched)
      slot.firstNew = static_cast<std::uint32_t>(j);
    ++slot.newCount;
    if (slot.nextOld == kUnmatched) continue;
    match.oldOfNew[j] = slot.nextOld;
    match.oldMatched[slot.nextOld] = true;
    slot.nextOld = nextWithKey[slot.nextOld];
  }

  struct Repeat {
    bool onlyInNew;       // listed in the order of `before`, then `after`
    std::uint32_t first;  // the key's first index there
    const KeySlot* slot;
  };
  std::vector<Repeat> repeats;
  for (const KeySlot& slot : slots)
    if (slot.oldCount > 1 || slot.newCount > 1)
      repeats.push_back({slot.oldCount == 0,
                         slot.oldCount ? slot.firstOld : slot.firstNew, &slot});
  std::sort(
      repeats.begin(), repeats.end(), [](const Repeat& x, const Repeat& y) {
        return x.onlyInNew != y.onlyInNew ? y.onlyInNew : x.first < y.first;
      });
  for (const Repeat& r : repeats)
    match.repeats.push_back({r.slot->oldCount
                                 ? textOf(before, r.slot->firstOld, key)
                                 : textOf(after, r.slot->firstNew, key),
                             r.slot->oldCount, r.slot->newCount});
  return match;
}

}  // namespace ruvo_review
