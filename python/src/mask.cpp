#include "mask.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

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

// The code letter of a struct-module format, past its byte-order prefix.
char codeOf(const char* format) {
  if (!format) return 'B';
  if (*format && std::strchr("@=<>!", *format)) ++format;
  return *format;
}

bool bigEndian(const char* format) {
  if (format && (*format == '>' || *format == '!')) return true;
  if (format && (*format == '<' || *format == '=')) return false;
  const int probe = 1;
  return *reinterpret_cast<const char*>(&probe) == 0;
}

// The integer an item of `size` bytes holds; false when it is beyond what
// a long long holds (a huge uint64, which is no position anyway).
bool integerOf(const char* item, Py_ssize_t size, const char* format,
               long long& value) {
  const bool big = bigEndian(format);
  unsigned long long bits = 0;
  for (Py_ssize_t k = 0; k < size; ++k) {
    const Py_ssize_t at = big ? k : size - 1 - k;
    bits = bits << 8 | static_cast<unsigned char>(item[at]);
  }
  const char code = codeOf(format);
  const bool isSigned = std::strchr("bhilqn", code) != nullptr;
  const int width = static_cast<int>(size) * 8;
  if (isSigned && width < 64 && (bits >> (width - 1)) & 1)
    bits |= ~0ULL << width;  // sign-extended
  if (!isSigned && bits > static_cast<unsigned long long>(LLONG_MAX))
    return false;
  value = static_cast<long long>(bits);
  return true;
}

[[noreturn]] void refuseMaskValue(Py_ssize_t j, const std::string& value) {
  throw py::value_error(
      "mask element " + std::to_string(j) + " is " + value +
      ": select() takes a mask of 0s and 1s (or bools), one for each tag; "
      "for the tags at given positions use take()");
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
                            " (take() takes the tags at given positions)");
    return count;
  }
  // The library selects every tag for an empty mask; from Python that is
  // far more likely an empty query result than a wish for every tag.
  if (length == 0 && count > 0)
    throw py::value_error(
        "select() was given an empty mask, which would select every one of "
        "the " +
        std::to_string(count) +
        " tags; for a copy of them all use copy(), for the tags at given "
        "positions (none here) take()");
  return static_cast<int>(std::min<Py_ssize_t>(length, count));
}

OvMathLA::vector<int> fromBuffer(PyObject* value, int count, Rules rules) {
  Buffer buffer(value, PyBUF_RECORDS_RO);
  const Py_buffer& view = buffer.view();
  if (rules == Rules::kBooleanIndex && !holdsBools(view.format))
    throw py::type_error(
        "a boolean index must hold bools, not items of format '" +
        formatOf(view) +
        "' (select() takes a mask of 0s and 1s, take() positions)");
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
  const bool bools = holdsBools(view.format);
  for (Py_ssize_t j = 0; j < view.shape[0]; ++j, item += stride) {
    // Every entry is checked, also those past the tags: positions read as
    // a mask would select the wrong tags without a word.
    long long value = 0;
    if (!bools && (!integerOf(item, view.itemsize, view.format, value) ||
                   (value != 0 && value != 1)))
      refuseMaskValue(j, integerOf(item, view.itemsize, view.format, value)
                             ? std::to_string(value)
                             : std::string("beyond 2**63"));
    if (j < kept) out[j] = nonZero(item, view.itemsize);
  }
  return mask;
}

// One element of a sequence: an int or bool, or a numpy scalar of those,
// which offers its value as a buffer with no dimensions; a bool alone for a
// boolean index.
int elementValue(PyObject* element, Py_ssize_t j, Rules rules) {
  if (PyBool_Check(element)) return element == Py_True;
  if (rules == Rules::kLibrary && PyLong_Check(element)) {
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(element, &overflow);
    if (value == -1 && PyErr_Occurred()) throw py::error_already_set();
    if (overflow || (value != 0 && value != 1))
      refuseMaskValue(j, py::repr(element).cast<std::string>());
    return static_cast<int>(value);
  }
  if (PyObject_CheckBuffer(element)) {
    Buffer buffer(element, PyBUF_RECORDS_RO);
    const Py_buffer& view = buffer.view();
    const char* item = static_cast<const char*>(view.buf);
    if (view.ndim == 0 && holdsBools(view.format))
      return nonZero(item, view.itemsize);
    if (view.ndim == 0 && rules == Rules::kLibrary &&
        holdsIntegers(view.format)) {
      long long value = 0;
      const bool fits = integerOf(item, view.itemsize, view.format, value);
      if (!fits || (value != 0 && value != 1))
        refuseMaskValue(j, fits ? std::to_string(value) : "beyond 2**63");
      return static_cast<int>(value);
    }
  }
  if (rules == Rules::kBooleanIndex)
    throw py::type_error(
        "boolean index element " + std::to_string(j) + " must be a bool, not " +
        std::string(Py_TYPE(element)->tp_name) +
        " (take() takes the tags at given positions, select() a mask of 0s "
        "and 1s)");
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

// Whether `value` is a pandas Series (pandas, when not imported yet, cannot
// have made one).
bool isSeries(py::handle value) {
  PyObject* imported = PyImport_GetModule(py::str("pandas").ptr());
  if (!imported) {
    if (PyErr_Occurred()) throw py::error_already_set();
    return false;
  }
  py::object pandas = py::reinterpret_steal<py::object>(imported);
  return py::hasattr(pandas, "Series") &&
         py::isinstance(value, pandas.attr("Series"));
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

// Position `value` of an array of `count` tags, negative ones counted from
// the end. Throws IndexError out of range.
int positionIn(long long value, Py_ssize_t j, int count, bool fits) {
  const long long at = fits && value < 0 ? value + count : value;
  if (!fits || at < 0 || at >= count)
    throw py::index_error(
        "position " + (fits ? std::to_string(value) : std::string("> 2**63")) +
        " (element " + std::to_string(j) + ") is out of range for " +
        std::to_string(count) + " tags");
  return static_cast<int>(at);
}

[[noreturn]] void refuseBoolPositions() {
  throw py::type_error(
      "take() takes positions (ints), not bools; for a boolean mask use "
      "tags[mask] or select()");
}

std::vector<int> positionsOf(py::handle value, int count) {
  if (PyAnySet_Check(value.ptr()) || PyDict_Check(value.ptr()))
    throw py::type_error(std::string("positions must be in an order, and a ") +
                         Py_TYPE(value.ptr())->tp_name +
                         " has none: give a list or an array");
  if (PyUnicode_Check(value.ptr()) || PyBytes_Check(value.ptr()))
    throw py::type_error(
        std::string("positions are a sequence or array of ints, not ") +
        Py_TYPE(value.ptr())->tp_name);
  std::vector<int> positions;
  if (PyObject_CheckBuffer(value.ptr())) {
    Buffer buffer(value.ptr(), PyBUF_RECORDS_RO);
    const Py_buffer& view = buffer.view();
    if (holdsBools(view.format)) refuseBoolPositions();
    if (!holdsIntegers(view.format))
      throw py::type_error("positions must be integers, not items of format '" +
                           formatOf(view) + "'");
    if (view.ndim != 1)
      throw py::value_error("positions must be one-dimensional, not of " +
                            std::to_string(view.ndim) + " dimensions");
    const Py_ssize_t stride = view.strides ? view.strides[0] : view.itemsize;
    const char* item = static_cast<const char*>(view.buf);
    positions.reserve(static_cast<std::size_t>(view.shape[0]));
    for (Py_ssize_t j = 0; j < view.shape[0]; ++j, item += stride) {
      long long at = 0;
      const bool fits = integerOf(item, view.itemsize, view.format, at);
      positions.push_back(positionIn(at, j, count, fits));
    }
    return positions;
  }
  py::object items = py::reinterpret_steal<py::object>(PySequence_Fast(
      value.ptr(), "positions are a sequence or array of ints"));
  if (!items) throw py::error_already_set();
  if (PyList_CheckExact(items.ptr())) {  // read from a copy, as a mask is
    items = py::reinterpret_steal<py::object>(PyList_AsTuple(items.ptr()));
    if (!items) throw py::error_already_set();
  }
  const Py_ssize_t length = PySequence_Fast_GET_SIZE(items.ptr());
  PyObject** elements = PySequence_Fast_ITEMS(items.ptr());
  positions.reserve(static_cast<std::size_t>(length));
  for (Py_ssize_t j = 0; j < length; ++j) {
    PyObject* element = elements[j];
    if (PyBool_Check(element)) refuseBoolPositions();
    if (PyObject_CheckBuffer(element)) {
      Buffer buffer(element, PyBUF_RECORDS_RO);
      if (holdsBools(buffer.view().format)) refuseBoolPositions();
    }
    if (!PyIndex_Check(element))
      throw py::type_error("position " + std::to_string(j) +
                           " must be an int, not " +
                           std::string(Py_TYPE(element)->tp_name));
    int overflow = 0;
    py::object number =
        py::reinterpret_steal<py::object>(PyNumber_Index(element));
    if (!number) throw py::error_already_set();
    const long long at = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    if (at == -1 && PyErr_Occurred()) throw py::error_already_set();
    positions.push_back(positionIn(at, j, count, !overflow));
  }
  return positions;
}

// Whether `value` (a Series' values, a buffer or a sequence) holds bools.
bool holdsBoolsOnly(py::handle value) {
  if (PyObject_CheckBuffer(value.ptr()) && !PyBytes_Check(value.ptr())) {
    Buffer buffer(value.ptr(), PyBUF_RECORDS_RO);
    return holdsBools(buffer.view().format);
  }
  if (!PySequence_Check(value.ptr()) || PyUnicode_Check(value.ptr()))
    return false;
  const Py_ssize_t length = PySequence_Size(value.ptr());
  if (length <= 0) {
    PyErr_Clear();
    return false;
  }
  py::object first =
      py::reinterpret_steal<py::object>(PySequence_GetItem(value.ptr(), 0));
  if (!first) throw py::error_already_set();
  if (PyBool_Check(first.ptr())) return true;
  if (PyObject_CheckBuffer(first.ptr())) {
    Buffer buffer(first.ptr(), PyBUF_RECORDS_RO);
    return holdsBools(buffer.view().format);
  }
  return false;
}

}  // namespace

std::vector<int> positionsFrom(py::handle value, int count) {
  // A Series of positions gives its values; its labels are not positions.
  if (isSeries(value)) {
    py::object values = value.attr("to_numpy")();
    if (values.attr("dtype").attr("kind").cast<std::string>() == "O")
      values = values.attr("tolist")();
    return positionsOf(values, count);
  }
  return positionsOf(value, count);
}

std::vector<int> chosenFrom(py::handle where, int count) {
  std::vector<int> chosen;
  if (PySlice_Check(where.ptr())) {
    Py_ssize_t start = 0, stop = 0, step = 0;
    if (PySlice_Unpack(where.ptr(), &start, &stop, &step) != 0)
      throw py::error_already_set();
    const Py_ssize_t length = PySlice_AdjustIndices(count, &start, &stop, step);
    for (Py_ssize_t k = 0; k < length; ++k)
      chosen.push_back(static_cast<int>(start + k * step));
    return chosen;
  }
  // An int, or a numpy integer scalar (no sequence, unlike an array).
  if (PyIndex_Check(where.ptr()) && !PyBool_Check(where.ptr()) &&
      !PySequence_Check(where.ptr())) {
    py::list one;
    one.append(where);
    return positionsOf(one, count);
  }
  bool mask = false;
  if (isSeries(where)) {
    py::object dtype = where.attr("dtype");
    mask = dtype.attr("kind").cast<std::string>() == "b" ||
           py::str(dtype).cast<std::string>() == "boolean";
  } else {
    mask = holdsBoolsOnly(where);
  }
  if (mask) {
    OvMathLA::vector<int> bits = booleanIndexFrom(where, count);
    for (int i = 0; i < count; ++i)
      if (bits.data()[i]) chosen.push_back(i);
    return chosen;
  }
  return positionsFrom(where, count);
}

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
