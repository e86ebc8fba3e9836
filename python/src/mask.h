// Masks given as Python values: for TagArray.select (the library's rules)
// and for tags[mask] (numpy's rules for a boolean index).
#ifndef RUVO_PYTHON_MASK_H
#define RUVO_PYTHON_MASK_H

#include <pybind11/pybind11.h>

#include <vector>

#include "OvMathLA/vector.h"

namespace ruvo_python {

// The mask `value` as the library takes it: element j is 1 where value[j]
// is 1 (or true), else 0. `value` is a sequence of ints or bools, or a
// one-dimensional buffer (a numpy array, array.array, ...) of integers or
// bools of any width, read in place. Only the first `count` elements can
// select anything, so no more are kept. A pandas Series is first aligned
// by its labels onto the positions 0 to count - 1 (see alignedSeries).
// Throws ValueError for an integer other than 0 and 1 (positions, most
// likely), for an empty `value` when `count` is not 0 (the library would
// select every tag) and for a buffer of more than one dimension;
// TypeError for other element types (floats, strings) and for a set or a
// dict.
OvMathLA::vector<int> maskFrom(pybind11::handle value, int count);

// The boolean index `value` of tags[value]: a sequence or a one-dimensional
// buffer of bools, or a pandas Series of them (aligned as above), of
// exactly `count` entries. Throws IndexError for another length, TypeError
// for anything but bools.
OvMathLA::vector<int> booleanIndexFrom(pybind11::handle value, int count);

// The positions `value` names in an array of `count` tags, in its order,
// negative ones counted from the end: a sequence of ints (numpy integer
// scalars too), a one-dimensional integer buffer, or a pandas Series of
// them (its values; its labels are not positions). Throws IndexError for
// one out of range, TypeError for bools (a mask) and other types.
std::vector<int> positionsFrom(pybind11::handle value, int count);

// The positions of the tags `where` chooses, for changing them in place: a
// slice, an int, a boolean index (as booleanIndexFrom takes it; a Series
// aligned by its labels) or positions (as positionsFrom takes them).
std::vector<int> chosenFrom(pybind11::handle where, int count);

}  // namespace ruvo_python

#endif  // RUVO_PYTHON_MASK_H
