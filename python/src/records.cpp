#include "records.h"

#include <pybind11/numpy.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "shared_texts.h"
#include "tag_values.h"
#include "text.h"

namespace py = pybind11;

namespace ruvo_python {

namespace {

PyObject* newText(const char* text) {
  return textToPython(text).release().ptr();
}

py::object importPandas(const char* caller) {
  try {
    return py::module_::import("pandas");
  } catch (py::error_already_set& error) {
    if (!error.matches(PyExc_ImportError)) throw;
    py::raise_from(error, PyExc_ImportError,
                   (std::string(caller) +
                    " needs pandas, which is not installed (Debian: apt "
                    "install python3-pandas)")
                       .c_str());
    throw py::error_already_set();
  }
}

// The array's tags, one after another in its block: walked directly, as
// operator[] would wrap each index around the count.
OvTag* blockOf(OvTagArray& tags) {
  return tags.GetTagCount() ? &tags[0] : nullptr;
}

}  // namespace

py::list toRecords(OvTagArray& tags) {
  const int count = tags.GetTagCount();
  py::list records(count);
  SharedTexts units;
  OvTag* block = blockOf(tags);
  for (int i = 0; i < count; ++i) {
    const OvTag& tag = block[i];
    PyObject* record = PyTuple_New(3);
    if (!record) throw py::error_already_set();
    PyList_SET_ITEM(records.ptr(), i, record);
    PyTuple_SET_ITEM(record, 0, newText(tag.GetModelName()));
    PyTuple_SET_ITEM(record, 1, newText(tag.GetDCSName()));
    PyTuple_SET_ITEM(record, 2, units.get(tag.GetUnits()));
  }
  return records;
}

py::object toDataFrame(OvTagArray& tags) {
  py::object pandas = importPandas("TagArray.to_dataframe()");
  const int count = tags.GetTagCount();
  // numpy arrays of objects filled in place: a list would be scanned again
  // by pandas (or numpy) to find what it holds.
  py::array columns[3];
  PyObject** slots[3];
  for (int k = 0; k < 3; ++k) {
    columns[k] =
        py::array(py::dtype("O"),
                  std::vector<py::ssize_t>{static_cast<py::ssize_t>(count)});
    slots[k] = static_cast<PyObject**>(columns[k].mutable_data());
  }
  SharedTexts units;
  OvTag* block = blockOf(tags);
  for (int i = 0; i < count; ++i) {
    const OvTag& tag = block[i];
    // Each str goes into its slot as soon as it is made, so that nothing
    // is lost when the next one fails.
    const char* texts[2] = {tag.GetModelName(), tag.GetDCSName()};
    for (int k = 0; k < 3; ++k) {
      PyObject*& slot = slots[k][i];
      Py_CLEAR(slot);  // whatever numpy put there (null or None)
      slot = k < 2 ? newText(texts[k]) : units.get(tag.GetUnits());
    }
  }
  py::dict data;
  for (int k = 0; k < 3; ++k) data[kTextFields[k]] = columns[k];
  return pandas.attr("DataFrame")(
      data,
      py::arg("columns") =
          py::make_tuple(kTextFields[0], kTextFields[1], kTextFields[2]),
      py::arg("copy") = false);
}

std::unique_ptr<OvTagArray> fromDataFrame(const py::object& frame) {
  py::object pandas = importPandas("TagArray.from_dataframe()");
  if (!py::isinstance(frame, pandas.attr("DataFrame")))
    throw py::type_error("from_dataframe() takes a pandas DataFrame, not " +
                         std::string(Py_TYPE(frame.ptr())->tp_name));
  // Each column by the frame's name of it (to_dataframe's) or the list's
  // (a frame read from a list with pd.read_csv), once.
  static const char* const kListNames[3] = {"Model name", "DCS name", "Units"};
  py::list names = frame.attr("columns").attr("tolist")();
  std::string missing;
  const char* column[3];
  for (int k = 0; k < 3; ++k) {
    const Py_ssize_t frameTimes =
        names.attr("count")(kTextFields[k]).cast<Py_ssize_t>();
    const Py_ssize_t listTimes =
        names.attr("count")(kListNames[k]).cast<Py_ssize_t>();
    column[k] = frameTimes ? kTextFields[k] : kListNames[k];
    if (frameTimes + listTimes == 0)
      missing += (missing.empty() ? "" : ", ") + std::string(kTextFields[k]);
    else if (frameTimes + listTimes > 1)
      throw py::value_error(
          "from_dataframe() found the column " + std::string(kTextFields[k]) +
          (listTimes ? " (or " + std::string(kListNames[k]) + ")" : "") + " " +
          std::to_string(frameTimes + listTimes) +
          " times; it takes each of model_name, dcs_name and units once");
  }
  if (!missing.empty())
    throw py::value_error(
        "from_dataframe() needs the columns model_name, dcs_name and units "
        "(or a list's \"Model name\", \"DCS name\" and \"Units\"); "
        "missing: " +
        missing);
  py::list values[3];
  for (int k = 0; k < 3; ++k)
    values[k] = frame[py::str(column[k])].attr("tolist")();
  const Py_ssize_t count = static_cast<Py_ssize_t>(values[0].size());
  auto tags = std::make_unique<OvTagArray>();
  tags->SetTagCount(checkedCount(count));
  for (Py_ssize_t i = 0; i < count; ++i) {
    TagTexts texts;
    std::string* fields[3] = {&texts.modelName, &texts.dcsName, &texts.units};
    for (int k = 0; k < 3; ++k) {
      PyObject* cell = PyList_GET_ITEM(values[k].ptr(), i);
      if (PyFloat_Check(cell))  // NaN, most likely: a missing value
        throw py::type_error(
            describe(TextSite{kTextFields[k], i}) +
            " must be a str, not float (a missing value? pd.read_csv makes "
            "one of an empty cell unless given dtype=str, "
            "keep_default_na=False; or df.fillna(\"\") first)");
      *fields[k] = textFromPython(cell, TextSite{kTextFields[k], i});
    }
    assignTexts((*tags)[static_cast<int>(i)], texts);
  }
  return tags;
}

}  // namespace ruvo_python
