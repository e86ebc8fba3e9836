// Masks given as Python values: for TagArray.select (the library's rules)
// and for tags[mask] (numpy's rules for a boolean index).
#ifndef RUVO_PYTHON_MASK_H
#define RUVO_PYTHON_MASK_H

#include <pybind11/pybind11.h>

#include "OvMathLA/vector.h"

namespace ruvo_python {

// The mask `value` as the library takes it: element j is 1 where value[j]
// is non-zero (or true), else 0. `value` is a sequence of ints or bools, or
// a one-dimensional buffer (a numpy array, array.array, ...) of integers or
// bools of any width, read in place. Only the first `count` elements can
// select anything, so no more are kept; an empty `value` stays empty (it
// selects every tag). A pandas Series is first aligned by its labels onto
// the positions 0 to count - 1 (see alignedSeries). Throws TypeError for
// other element types (floats, strings) and for a set or a dict, ValueError
// for a buffer of more than one dimension.
OvMathLA::vector<int> maskFrom(pybind11::handle value, int count);

// The boolean index `value` of tags[value]: a sequence or a one-dimensional
// buffer of bools, or a pandas Series of them (aligned as above), of
// exactly `count` entries. Throws IndexError for another length, TypeError
// for anything but bools.
OvMathLA::vector<int> booleanIndexFrom(pybind11::handle value, int count);

}  // namespace ruvo_python

#endif  // RUVO_PYTHON_MASK_H
