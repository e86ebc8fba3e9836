// The parts of the `ruvo_tag._ruvo_tag` extension, each added to the module
// by a function of its own.
#ifndef RUVO_PYTHON_BINDINGS_H
#define RUVO_PYTHON_BINDINGS_H

#include <pybind11/pybind11.h>

namespace ruvo_python {

void bindTag(pybind11::module_& module);       // Tag
void bindTagArray(pybind11::module_& module);  // TagArray
void bindArchives(pybind11::module_& module);  // _loads, _dumps, _save_path
void bindLists(pybind11::module_& module);     // _read_list, _write_list...
void bindReview(pybind11::module_& module);    // _diff, _lint

}  // namespace ruvo_python

#endif  // RUVO_PYTHON_BINDINGS_H
