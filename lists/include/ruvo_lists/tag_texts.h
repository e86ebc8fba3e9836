// The three texts of a tag in OvTag's order, and how messages speak of
// each, with the verbs that agree with it ("the units are", "the model
// name is").
#ifndef RUVO_LISTS_TAG_TEXTS_H
#define RUVO_LISTS_TAG_TEXTS_H

#include <array>

#include "OvTag.h"

namespace ruvo_lists {

// The tag's model name, DCS name and units, valid while they are unchanged.
inline std::array<const char*, 3> textsOf(const OvTag& tag) {
  return {tag.GetModelName(), tag.GetDCSName(), tag.GetUnits()};
}

inline constexpr const char* kTextNames[3] = {"the model name", "the DCS name",
                                              "the units"};
inline constexpr const char* kIs[3] = {" is", " is", " are"};
inline constexpr const char* kHas[3] = {" has", " has", " have"};
inline constexpr const char* kHolds[3] = {" holds", " holds", " hold"};
inline constexpr const char* kStarts[3] = {" starts", " starts", " start"};
inline constexpr const char* kEnds[3] = {" ends", " ends", " end"};

}  // namespace ruvo_lists

#endif  // RUVO_LISTS_TAG_TEXTS_H
