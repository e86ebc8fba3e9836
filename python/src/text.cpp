/*
 * Carries texts between Python's str and the bytes of a tag. Both directions use the
 * "surrogateescape" handler, so a byte that is not UTF-8, such as 0xB0, becomes the surrogate
 * U+DCB0 and turns back into 0xB0.
 */
#include "text.h"

#include <cstring>

namespace py = pybind11;

namespace ruvo_python {

std::string describe(const TextSite& site) {
  std::string where = site.field;
  if (site.index >= 0) where += " of tag " + std::to_string(site.index);
  return where;
}

std::string textFromPython(py::handle value, const TextSite& site) {
  if (!PyUnicode_Check(value.ptr()))
    throw py::type_error(describe(site) + " must be a str, not " +
                         std::string(Py_TYPE(value.ptr())->tp_name));
  std::string bytes;
  Py_ssize_t size = 0;
  // The UTF-8 form that CPython caches serves every text without lone
  // surrogates; only those that carry undecodable bytes take the slow road.
  if (const char* utf8 = PyUnicode_AsUTF8AndSize(value.ptr(), &size)) {
    bytes.assign(utf8, static_cast<std::size_t>(size));
  } else {
    // The failed call left a Python exception set, which must be cleared before the next call into
    // CPython.
    PyErr_Clear();
    py::object encoded = py::reinterpret_steal<py::object>(
        PyUnicode_AsEncodedString(value.ptr(), "utf-8", "surrogateescape"));
    // A surrogate outside U+DC80 to U+DCFF, such as U+D800, stands for no byte and fails here too.
    if (!encoded) throw py::error_already_set();
    bytes.assign(PyBytes_AS_STRING(encoded.ptr()),
                 static_cast<std::size_t>(PyBytes_GET_SIZE(encoded.ptr())));
  }
  // Searches the full size because c_str() callers would stop at the first NUL: "a\0b" has 3 bytes
  // but would be stored as "a".
  if (std::memchr(bytes.data(), '\0', bytes.size()))
    throw py::value_error(describe(site) +
                          " holds a NUL character, which a tag's text "
                          "cannot hold");
  return bytes;
}

py::str textToPython(const char* data, std::size_t size) {
  PyObject* text = PyUnicode_DecodeUTF8(data, static_cast<Py_ssize_t>(size),
                                        "surrogateescape");
  if (!text) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

py::str textToPython(const char* text) {
  return textToPython(text, std::strlen(text));
}

}  // namespace ruvo_python
