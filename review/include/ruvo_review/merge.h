// Three-way merges of tag maps by key, as a version-control merge needs
// them: every change made on one side only is taken; where both sides
// changed a tag differently, or a change cannot be told apart from
// another, a conflict is listed and the merge holds ours' texts there.
#ifndef RUVO_REVIEW_MERGE_H
#define RUVO_REVIEW_MERGE_H

#include <string>
#include <vector>

#include "OvTagArray.h"
#include "ruvo_lists/tag_source.h"
#include "ruvo_review/diff.h"
#include "ruvo_review/record_merge.h"

namespace ruvo_review {

struct MergeResult {
  // Every clean change of both sides; at each conflict, the side `favor`
  // names (ours' without one).
  OvTagArray merged;
  std::vector<MergeConflict> conflicts;
  bool clean() const { return conflicts.empty(); }
};

// The tags of `tags` as records of three fields (model name, DCS name,
// units), viewing the tags' own texts: valid while the tags are unchanged.
RecordTable tagRecords(OvTagArray& tags);

// How tags merge by `key`: a tag whose key changed and whose other name
// (no placeholder) and units did not is renamed, as diffTags has it.
RecordRules tagRules(Key key);

// Merges the changes from `base` to `ours` and from `base` to `theirs`, as
// mergeRecords does (see there): text by text, a text changed on one side
// takes that side's value; a tag removed on one side and left alone on the
// other is removed; tags added on either side are kept (one copy when both
// added the same tag). The tags of a key that repeats are matched by their
// texts. Conflicts: a text changed differently on both sides, a tag
// changed on one side and removed on the other, one key added with
// different texts on both sides or brought to one key by a rename on one,
// the tags of a repeated key changed on both sides where they cannot be
// told apart, and tags moved differently on both sides.
MergeResult mergeTags(ruvo_lists::TagSource& base, ruvo_lists::TagSource& ours,
                      ruvo_lists::TagSource& theirs, Key key,
                      Favor favor = Favor::kNone);

}  // namespace ruvo_review

#endif  // RUVO_REVIEW_MERGE_H
