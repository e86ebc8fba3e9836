// Methods of the Python class `TagArray` defined apart from the class.
#ifndef RUVO_PYTHON_TAG_ARRAY_METHODS_H
#define RUVO_PYTHON_TAG_ARRAY_METHODS_H

#include <pybind11/pybind11.h>

#include "OvTagArray.h"

namespace ruvo_python {

// append, extend, insert, pop, del, slice assignment, +, += and sort.
void defineListHabits(pybind11::class_<OvTagArray>& cls);
void assignSlice(OvTagArray& self, const pybind11::object& key,
                 const pybind11::object& value);

// take(positions) and set_texts(where, ...).
void defineChoosing(pybind11::class_<OvTagArray>& cls);

}  // namespace ruvo_python

#endif  // RUVO_PYTHON_TAG_ARRAY_METHODS_H
