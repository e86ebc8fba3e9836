/*
 * Parses a FIELD=GLOB text into a field index and a glob, then tests each tag's texts against a
 * list of such pairs to build a mask of 1s and 0s.
 */
#include "tag_match.h"

#include <cstring>

#include "ruvo_lists/errors.h"

namespace tagtool {

TagMatch tagMatchNamed(const std::string& text) {
  const std::size_t equals = text.find('=');
  const std::string field =
      equals == std::string::npos ? std::string() : text.substr(0, equals);
  int index = -1;
  if (field == "model") index = 0;
  if (field == "dcs") index = 1;
  if (field == "units") index = 2;
  if (index < 0)
    throw ruvo_lists::UsageError(
        "--match \"" + text +
        "\" is not FIELD=GLOB with a FIELD of model, dcs or units");
  try {
    // An '=' was found if control gets here, since without one the field is empty and refused
    // above; later '=' signs belong to the glob.
    return TagMatch{index, Glob(text.substr(equals + 1))};
  } catch (const ruvo_lists::UsageError& error) {
    throw ruvo_lists::UsageError("--match \"" + text + "\": " + error.what());
  }
}

OvMathLA::vector<int> matchMask(OvTagArray& tags,
                                const std::vector<TagMatch>& matches,
                                bool invert) {
  const int count = tags.GetTagCount();
  OvMathLA::vector<int> mask(count);
  for (int i = 0; i < count; ++i) {
    OvTag& tag = tags[i];
    // The order must agree with the indices that tagMatchNamed assigns.
    const char* texts[3] = {tag.GetModelName(), tag.GetDCSName(),
                            tag.GetUnits()};
    bool all = true;
    for (const TagMatch& match : matches) {
      const char* text = texts[match.field];
      if (!match.glob.matches(text, std::strlen(text))) {
        all = false;
        break;
      }
    }
    // With no matches, all stays true: each tag gets 1, or 0 under invert.
    mask[i] = all != invert ? 1 : 0;
  }
  return mask;
}

}  // namespace tagtool
