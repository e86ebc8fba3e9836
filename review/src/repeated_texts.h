// Finding the tags whose text an earlier tag has too, by hashing: one pass
// over the tags, whatever their order and however often a text repeats.
#ifndef RUVO_REVIEW_REPEATED_TEXTS_H
#define RUVO_REVIEW_REPEATED_TEXTS_H

#include <cstdint>
#include <vector>

#include "OvTagArray.h"
#include "ruvo_review/diff.h"
#include "ruvo_review/placeholders.h"

namespace ruvo_review {

// For each tag whose text `field` an earlier tag has too, the index of the
// first tag with it; kUnmatched for the others and for texts that
// `placeholders` holds.
std::vector<std::uint32_t> firstWithSameText(OvTagArray& tags, TagField field,
                                             const Placeholders& placeholders);

}  // namespace ruvo_review

#endif  // RUVO_REVIEW_REPEATED_TEXTS_H
