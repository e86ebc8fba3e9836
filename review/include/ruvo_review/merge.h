// Three-way merges of tag maps by key, as a version-control merge needs
// them: every change made on one side only is taken; a tag that both sides
// changed differently is a conflict.
#ifndef RUVO_REVIEW_MERGE_H
#define RUVO_REVIEW_MERGE_H

#include <string>
#include <vector>

#include "OvTagArray.h"
#include "ruvo_lists/tag_source.h"
#include "ruvo_review/diff.h"

namespace ruvo_review {

struct MergeResult {
  OvTagArray merged;  // empty when there are conflicts
  // One line each, e.g. "conflict: key \"temp\": ours units \"°C\" ,
  // theirs units \"K\"" (without a line end).
  std::vector<std::string> conflicts;
  bool clean() const { return conflicts.empty(); }
};

// Merges the changes from `base` to `ours` and from `base` to `theirs`.
// Tags are matched with base as diffTags matches them (renames included).
// Text by text, a text changed on one side takes that side's value; a tag
// removed on one side and left alone on the other is removed; tags added
// on either side are kept (one copy when both added the same tag). The
// order is ours', or theirs' when only theirs moved tags; a tag added on
// the other side follows the tag it follows there. Conflicts: a text
// changed differently on both sides, a tag changed on one side and removed
// on the other, one key added with different texts on both sides, and
// tags moved differently on both sides.
MergeResult mergeTags(ruvo_lists::TagSource& base, ruvo_lists::TagSource& ours,
                      ruvo_lists::TagSource& theirs, Key key);

}  // namespace ruvo_review

#endif  // RUVO_REVIEW_MERGE_H
