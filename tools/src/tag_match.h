// Choosing tags by patterns over their texts: select --match FIELD=GLOB.
#ifndef RUVO_TAGTOOL_TAG_MATCH_H
#define RUVO_TAGTOOL_TAG_MATCH_H

#include <string>
#include <vector>

#include "OvMathLA/vector.h"
#include "OvTagArray.h"
#include "glob.h"

namespace tagtool {

struct TagMatch {
  int field;  // 0 the model name, 1 the DCS name, 2 the units
  Glob glob;
};

// "model=GLOB", "dcs=GLOB" or "units=GLOB" (the first '=' ends the field's
// name). Throws UsageError.
TagMatch tagMatchNamed(const std::string& text);

// The mask that selects the tags of `tags` that every one of `matches`
// holds for (with `invert`, those that not all hold for): 1 or 0 a tag.
OvMathLA::vector<int> matchMask(OvTagArray& tags,
                                const std::vector<TagMatch>& matches,
                                bool invert);

}  // namespace tagtool

#endif  // RUVO_TAGTOOL_TAG_MATCH_H
