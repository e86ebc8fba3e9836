// Reading the two versions that a review compares.
#ifndef RUVO_REVIEW_INPUTS_H
#define RUVO_REVIEW_INPUTS_H

#include <string>
#include <utility>

#include "ruvo_lists/tag_source.h"

namespace ruvo_review {

// The tags of `before` and of `after`, each read as readTagSource reads
// it, the two at once on two threads (at most one may be "-"). Throws what
// readTagSource throws, `before`'s failure first when both fail.
std::pair<ruvo_lists::TagSource, ruvo_lists::TagSource> readBoth(
    const std::string& before, const std::string& after,
    const ruvo_lists::ListReading& reading);

// Empties the tags of both sources, `after`'s on another thread: freeing
// the texts of two large arrays takes about as long as reading one.
void releaseBoth(ruvo_lists::TagSource& before, ruvo_lists::TagSource& after);

}  // namespace ruvo_review

#endif  // RUVO_REVIEW_INPUTS_H
