// Reading the integer masks that select tags.
#ifndef RUVO_TAGTOOL_MASK_H
#define RUVO_TAGTOOL_MASK_H

#include <string>

#include "OvMathLA/vector.h"

namespace tagtool {

// Integers separated by commas and/or white space; a non-zero entry selects
// the tag at its position.

// From the command line ("0,1,0,1"); throws UsageError.
OvMathLA::vector<int> parseMask(const std::string& text);

// From the mask file named `name`; throws DataError naming the line.
OvMathLA::vector<int> parseMaskFile(const std::string& name,
                                    const std::string& text);

}  // namespace tagtool

#endif  // RUVO_TAGTOOL_MASK_H
