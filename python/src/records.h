// Tag arrays as Python rows and columns: records (tuples) and pandas data
// frames, both ways.
#ifndef RUVO_PYTHON_RECORDS_H
#define RUVO_PYTHON_RECORDS_H

#include <pybind11/pybind11.h>

#include <memory>

#include "OvTagArray.h"

namespace ruvo_python {

// [(model_name, dcs_name, units), ...]; equal units are one str object.
pybind11::list toRecords(OvTagArray& tags);

// A DataFrame of the columns model_name, dcs_name and units, each of object
// dtype holding str (also when there are no tags); equal units are one str
// object. Throws ImportError without pandas.
pybind11::object toDataFrame(OvTagArray& tags);

// An array from the columns model_name, dcs_name and units of `frame`, row
// by row. Throws TypeError for another type or a cell that is not a str,
// ValueError for a missing or repeated column, ImportError without pandas.
std::unique_ptr<OvTagArray> fromDataFrame(const pybind11::object& frame);

}  // namespace ruvo_python

#endif  // RUVO_PYTHON_RECORDS_H
