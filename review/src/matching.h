// The pieces that diff, lint and merge share: a tag's text by field, tags
// ordered by a text, and the longest run of tags that kept their order.
#ifndef RUVO_REVIEW_MATCHING_H
#define RUVO_REVIEW_MATCHING_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "OvTagArray.h"
#include "ruvo_review/diff.h"

namespace ruvo_review {

// The text `field` (not kNone) of tag `index`.
const char* textOf(OvTagArray& tags, std::size_t index, TagField field);

// The indices `among` (all of them when null) ordered by the text `field`,
// bytewise, then by the texts `then` (kNone: none), equal ones by index: a
// sort rather than a hash map, so that a million tags cost a few megabytes
// rather than a node each.
std::vector<std::uint32_t> sortedBy(
    OvTagArray& tags, TagField field, TagField then = TagField::kNone,
    const std::vector<std::uint32_t>* among = nullptr);

// Positions (into `sequence`) of a longest strictly increasing subsequence.
std::vector<std::size_t> longestIncreasing(
    const std::vector<std::uint32_t>& sequence);

// How two sides' tags are matched by a key: for each tag of `after`, the
// index in `before` of its match or kUnmatched, occurrence k of a key with
// occurrence k; and the keys that repeat on either side.
struct KeyMatch {
  std::vector<std::uint32_t> oldOfNew;
  std::vector<bool> oldMatched;
  std::vector<RepeatedKey> repeats;
};
KeyMatch matchByKey(OvTagArray& before, OvTagArray& after, TagField key);

}  // namespace ruvo_review

#endif  // RUVO_REVIEW_MATCHING_H
