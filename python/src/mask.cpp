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

OvMathLA::vector<int> fromBuffer(PyObject* value, int count) {
  Buffer buffer(value, PyBUF_RECORDS_RO);
  const Py_buffer& view = buffer.view();
  if (!holdsIntegers(view.format))
    throw py::type_error(
        "a mask must hold integers or bools, not items of format '" +
        formatOf(view) + "' (convert it first, e.g. array != 0)");
  if (view.ndim != 1)
    throw py::value_error("a mask must be one-dimensional, not of " +
                          std::to_string(view.ndim) + " dimensions");
  const Py_ssize_t length = view.shape[0];
  const Py_ssize_t stride = view.strides ? view.strides[0] : view.itemsize;
  const int kept =
      length == 0
          ? 0
          : static_cast<int>(std::min<Py_ssize_t>(length, std::max(count, 1)));
  OvMathLA::vector<int> mask(kept);
  const char* item = static_cast<const char*>(view.buf);
  int* out = mask.data();
  for (int j = 0; j < kept; ++j, item += stride)
    out[j] = nonZero(item, view.itemsize);
  return mask;
}

// One element of a sequence: an int or bool, or a numpy scalar of those,
// which offers its value as a buffer with no dimensions.
int elementValue(PyObject* element, Py_ssize_t j) {
  if (PyLong_Check(element)) {
    const int truth = PyObject_IsTrue(element);
    if (truth < 0) throw py::error_already_set();
    return truth;
  }
  if (PyObject_CheckBuffer(element)) {
    Buffer buffer(element, PyBUF_RECORDS_RO);
    const Py_buffer& view = buffer.view();
    if (view.ndim == 0 && holdsIntegers(view.format))
      return nonZero(static_cast<const char*>(view.buf), view.itemsize);
  }
  throw py::type_error("mask element " + std::to_string(j) +
                       " must be an int or a bool, not " +
                       std::string(Py_TYPE(element)->tp_name));
}

OvMathLA::vector<int> fromSequence(PyObject* value, int count) {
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
  const int kept =
      length == 0
          ? 0
          : static_cast<int>(std::min<Py_ssize_t>(length, std::max(count, 1)));
  OvMathLA::vector<int> mask(kept);
  for (Py_ssize_t j = 0; j < length; ++j) {
    const int selects = elementValue(elements[j], j);
    if (j < kept) mask.data()[j] = selects;
  }
  return mask;
}

}  // namespace

OvMathLA::vector<int> maskFrom(py::handle value, int count) {
  if (PyObject_CheckBuffer(value.ptr())) return fromBuffer(value.ptr(), count);
  return fromSequence(value.ptr(), count);
}

}  // namespace ruvo_python
