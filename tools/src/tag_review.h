// Reviewing tags: what changed between two versions of a list or archive
// (diff), and what in one looks like a mistake (lint).
#ifndef RUVO_TAGTOOL_TAG_REVIEW_H
#define RUVO_TAGTOOL_TAG_REVIEW_H

#include <string>

#include "ruvo_lists/tag_source.h"

namespace tagtool {

struct Review {
  std::string text;    // the report, one line a finding, then a summary
  bool clean = false;  // nothing to report: the same tags, or no findings
};

// The tags removed, added, changed (a field differs) and moved (their order
// differs) from `before` to `after`, matched by model name; a name that
// repeats is matched occurrence by occurrence, in order, and said so.
// Removed tags come in the order of `before`, the others in that of `after`.
Review diffTags(ruvo_lists::TagSource& before, ruvo_lists::TagSource& after);

// Duplicate model and DCS names, texts with spaces at either end or
// control characters, texts that are not UTF-8, empty model names, and
// DCS names or units that are empty or still "Unknown": one line each,
// with the tag's index (and line, for a list), in the order of the tags.
Review lintTags(ruvo_lists::TagSource& source);

}  // namespace tagtool

#endif  // RUVO_TAGTOOL_TAG_REVIEW_H
