#include "mask.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace py = pybind11;

namespace ruvo_python {

namespace {

// A Py_buffer released when it goes out of scope.
class Buffer {
 public:
  Buffer(PyObject* object, int flags) {
    if (PyObject_GetBuffer(object, &m_view, flags) != 0)
      throw py::error_already_set();
  }
  ~Buffer() { PyBuffer_Release(&m_view); }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  const Py_buffer& view() const { return m_view; }

 private:
  Py_buffer m_view;
};

// True for the struct-module codes of integers and bools, with or without a
// byte-order prefix: only zero or non-zero matters, and that needs neither
// the width nor the byte order.
bool holdsIntegers(const char* format) {
  if (!format) return true;  // plain unsigned bytes
  if (*format && std::strchr("@=<>!", *format)) ++format;
  return format[0] && !format[1] && std::strchr("bBhHiIlLqQnN?", format[0]);
}

bool nonZero(const char* item, Py_ssize_t size) {
  for (Py_ssize_t k = 0; k < size; ++k)
    if (item[k]) return true;
  return false;
}

std::string formatOf(const Py_buffer& view) {
  return view.format ? view.format : "B";
}

// True for the struct-module code of a bool, with or without a byte-order
// prefix.
bool holdsBools(const char* format) {
  if (!format) return false;
  if (*format && std::strchr("@=<>!", *format)) ++format;
  return format[0] == '?' && !format[1];
}

// select() keeps the library's rules; tags[mask] takes numpy's for a
// boolean index: bools only, one for each tag.
enum class Rules { kLibrary, kBooleanIndex };

// How many of a mask's `length` entries can select anything.
int keptEntries(Py_ssize_t length, int count, Rules rules) {
  if (rules == Rules::kBooleanIndex) {
    if (length != count)
      throw py::index_error("a boolean index needs one entry for each of the " +
                            std::to_string(count) + " tags, not " +
                            std::to_string(length) +
                            " (select() takes a mask of any length)");
    return count;
  }
  return length == 0 ? 0
                     : static_cast<int>(
                           std::min<Py_ssize_t>(length, std::max(count, 1)));
}

OvMathLA::vector<int> fromBuffer(PyObject* value, int count, Rules rules) {
  Buffer buffer(value, PyBUF_RECORDS_RO);
  const Py_buffer& view = buffer.view();
  if (rules == Rules::kBooleanIndex && !holdsBools(view.format))
    throw py::type_error(
        "a boolean index must hold bools, not items of format '" +
        formatOf(view) + "' (select() takes integer masks)");
  if (!holdsIntegers(view.format))
    throw py::type_error(
        "a mask must hold integers or bools, not items of format '" +
        formatOf(view) + "' (convert it first, e.g. array != 0)");
  if (view.ndim != 1)
    throw py::value_error("a mask must be one-dimensional, not of " +
                          std::to_string(view.ndim) + " dimensions");
  const Py_ssize_t stride = view.strides ? view.strides[0] : view.itemsize;
  const int kept = keptEntries(view.shape[0], count, rules);
  OvMathLA::vector<int> mask(kept);
  const char* item = static_cast<const char*>(view.buf);
  int* out = mask.data();
  for (int j = 0; j < kept; ++j, item += stride)
    out[j] = nonZero(item, view.itemsize);
  return mask;
}

// One element of a sequence: an int or bool, or a numpy scalar of those,
// which offers its value as a buffer with no dimensions; a bool alone for a
// boolean index.
int elementValue(PyObject* element, Py_ssize_t j, Rules rules) {
  if (rules == Rules::kLibrary ? PyLong_Check(element)
                               : PyBool_Check(element)) {
    const int truth = PyObject_IsTrue(element);
    if (truth < 0) throw py::error_already_set();
    return truth;
  }
  if (PyObject_CheckBuffer(element)) {
    Buffer buffer(element, PyBUF_RECORDS_RO);
    const Py_buffer& view = buffer.view();
    if (view.ndim == 0 && (rules == Rules::kLibrary ? holdsIntegers(view.format)
                                                    : holdsBools(view.format)))
      return nonZero(static_cast<const char*>(view.buf), view.itemsize);
  }
  if (rules == Rules::kBooleanIndex)
    throw py::type_error("boolean index element " + std::to_string(j) +
                         " must be a bool, not " +
                         std::string(Py_TYPE(element)->tp_name) +
                         " (select() takes integer masks)");
  throw py::type_error("mask element " + std::to_string(j) +
                       " must be an int or a bool, not " +
                       std::string(Py_TYPE(element)->tp_name));
}

OvMathLA::vector<int> fromSequence(PyObject* value, int count, Rules rules) {
  if (PyUnicode_Check(value))
    throw py::type_error("a mask must be a sequence of ints or bools, not str");
  py::object items = py::reinterpret_steal<py::object>(PySequence_Fast(
      value, "a mask must be a sequence of ints or bools, or an array"));
  if (!items) throw py::error_already_set();
  // A list is read from a copy of its items: the __bool__ of an int
  // subclass runs Python code, which could change the list meanwhile.
  if (PyList_CheckExact(items.ptr())) {
    items = py::reinterpret_steal<py::object>(PyList_AsTuple(items.ptr()));
    if (!items) throw py::error_already_set();
  }
  const Py_ssize_t length = PySequence_Fast_GET_SIZE(items.ptr());
  PyObject** elements = PySequence_Fast_ITEMS(items.ptr());
  // Every element is checked, also those past the tags, so that a wrong
  // type is never accepted merely because the array is short.
  const int kept = keptEntries(length, count, rules);
  OvMathLA::vector<int> mask(kept);
  for (Py_ssize_t j = 0; j < length; ++j) {
    const int selects = elementValue(elements[j], j, rules);
    if (j < kept) mask.data()[j] = selects;
  }
  return mask;
}

// The values of a pandas Series put in the order of its labels, entry j
// being label j's, as pandas aligns a boolean indexer; None when `value` is
// no Series (pandas, when not imported yet, cannot have made one). Throws
// IndexError unless the labels are exactly the positions 0 to count - 1.
py::object alignedSeries(py::handle value, int count) {
  PyObject* imported = PyImport_GetModule(py::str("pandas").ptr());
  if (!imported) {
    if (PyErr_Occurred()) throw py::error_already_set();
    return py::none();
  }
  py::object pandas = py::reinterpret_steal<py::object>(imported);
  // sys.modules may hold None (an import blocked on purpose) or a stand-in.
  if (!py::hasattr(pandas, "Series") ||
      !py::isinstance(value, pandas.attr("Series")))
    return py::none();
  py::object index = value.attr("index");
  bool aligned = py::len(index) == static_cast<std::size_t>(count) &&
                 index.attr("is_unique").cast<bool>();
  py::object order;  // order[j]: where label j is, -1 where there is none
  if (aligned) {
    order = index.attr("get_indexer")(pandas.attr("RangeIndex")(count));
    aligned = count == 0 || order.attr("min")().cast<long long>() >= 0;
  }
  if (!aligned) {
    py::list labels = index.attr("tolist")();
    std::string shown;
    for (std::size_t k = 0; k < labels.size() && k < 6; ++k)
      shown += (k ? ", " : "") + py::repr(labels[k]).cast<std::string>();
    if (labels.size() > 6) shown += ", ...";
    throw py::index_error(
        "a pandas Series mask is aligned by its labels, which must be "
        "exactly the tags' positions " +
        (count ? "0 to " + std::to_string(count - 1)
               : std::string("(none: the array is empty)")) +
        "; this one has " + std::to_string(labels.size()) + " labels" +
        (shown.empty() ? "" : ": " + shown) +
        " (take its values in their order with .to_numpy())");
  }
  py::object values = value.attr("to_numpy")();
  if (count) values = values[order];
  // Objects (pandas' nullable booleans, mixed columns) are checked one by
  // one, as a list.
  if (values.attr("dtype").attr("kind").cast<std::string>() == "O")
    values = values.attr("tolist")();
  return values;
}

OvMathLA::vector<int> maskOf(py::handle value, int count, Rules rules) {
  if (PyAnySet_Check(value.ptr()) || PyDict_Check(value.ptr()))
    throw py::type_error(std::string("a mask must be in the tags' order, and "
                                     "a ") +
                         Py_TYPE(value.ptr())->tp_name +
                         " has none: give a list or an array");
  py::object series = alignedSeries(value, count);
  if (!series.is_none()) return maskOf(series, count, rules);
  if (PyObject_CheckBuffer(value.ptr()))
    return fromBuffer(value.ptr(), count, rules);
  return fromSequence(value.ptr(), count, rules);
}

}  // namespace

OvMathLA::vector<int> maskFrom(py::handle value, int count) {
  return maskOf(value, count, Rules::kLibrary);
}

OvMathLA::vector<int> booleanIndexFrom(py::handle value, int count) {
  if (PyTuple_Check(value.ptr()) || PyUnicode_Check(value.ptr()) ||
      PyBytes_Check(value.ptr()) ||
      (!PySequence_Check(value.ptr()) && !PyObject_CheckBuffer(value.ptr()) &&
       !PyAnySet_Check(value.ptr()) && !PyDict_Check(value.ptr())))
    throw py::type_error(
        "TagArray indices must be integers, slices or boolean masks, not " +
        std::string(Py_TYPE(value.ptr())->tp_name));
  return maskOf(value, count, Rules::kBooleanIndex);
}

}  // namespace ruvo_python
