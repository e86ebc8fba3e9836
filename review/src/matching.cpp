#include "matching.h"

#include <algorithm>
#include <cstring>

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

KeyMatch matchByKey(OvTagArray& before, OvTagArray& after, TagField key) {
  const auto oldCount = static_cast<std::size_t>(before.GetTagCount());
  const auto newCount = static_cast<std::size_t>(after.GetTagCount());
  const std::vector<std::uint32_t> oldSorted = sortedBy(before, key);
  const std::vector<std::uint32_t> newSorted = sortedBy(after, key);
  KeyMatch match;
  match.oldOfNew.assign(newCount, kUnmatched);
  match.oldMatched.assign(oldCount, false);
  struct Repeat {
    bool onlyInNew;       // listed in the order of `before`, then `after`
    std::uint32_t first;  // the key's first index there
    RepeatedKey repeat;
  };
  std::vector<Repeat> repeats;
  // The end of the run of `sorted` from `from` on whose key is `text`.
  auto runEnd = [key](OvTagArray& tags,
                      const std::vector<std::uint32_t>& sorted,
                      std::size_t from, const char* text) {
    std::size_t end = from;
    while (end < sorted.size() &&
           std::strcmp(textOf(tags, sorted[end], key), text) == 0)
      ++end;
    return end;
  };
  // Both sides sorted by key, walked side by side.
  for (std::size_t a = 0, b = 0; a < oldCount || b < newCount;) {
    int order;
    if (a == oldCount)
      order = 1;
    else if (b == newCount)
      order = -1;
    else
      order = std::strcmp(textOf(before, oldSorted[a], key),
                          textOf(after, newSorted[b], key));
    const char* text = order <= 0 ? textOf(before, oldSorted[a], key)
                                  : textOf(after, newSorted[b], key);
    const std::size_t oldEnd =
        order <= 0 ? runEnd(before, oldSorted, a, text) : a;
    const std::size_t newEnd =
        order >= 0 ? runEnd(after, newSorted, b, text) : b;
    const std::size_t inOld = oldEnd - a, inNew = newEnd - b;
    for (std::size_t k = 0; k < inOld && k < inNew; ++k) {
      match.oldOfNew[newSorted[b + k]] = oldSorted[a + k];
      match.oldMatched[oldSorted[a + k]] = true;
    }
    if (inOld > 1 || inNew > 1)
      repeats.push_back({inOld == 0,
                         inOld ? oldSorted[a] : newSorted[b],
                         {text, inOld, inNew}});
    a = oldEnd;
    b = newEnd;
  }
  std::sort(
      repeats.begin(), repeats.end(), [](const Repeat& x, const Repeat& y) {
        return x.onlyInNew != y.onlyInNew ? y.onlyInNew : x.first < y.first;
      });
  for (Repeat& r : repeats) match.repeats.push_back(std::move(r.repeat));
  return match;
}

}  // namespace ruvo_review
