/*
 * Converts texts between Python `str` objects and the UTF-8 bytes a tag stores, with the
 * surrogateescape handler both ways so that undecodable bytes survive the round trip. Input is
 * type-checked, encoded, then searched for NUL, and failures leave as C++ exceptions that pybind11
 * turns into Python ones. The conversions call the CPython API, so the caller must hold the GIL.
 */
#include "text.h"

#include <cstring>

namespace py = pybind11;

namespace ruvo_python {

namespace {

// A surrogate that came from no byte (not U+DC80 to U+DCFF): the codec's
// own UnicodeEncodeError, whose reason names the tag and field.
[[noreturn]] void raiseLoneSurrogate(py::handle value, const TextSite& site) {
  PyObject* type = nullptr;
  PyObject* error = nullptr;
  PyObject* trace = nullptr;
  PyErr_Fetch(&type, &error, &trace);
  PyErr_NormalizeException(&type, &error, &trace);
  // PyErr_Fetch handed over three references: the wrapper releases this one, the calls below the
  // other two.
  py::object cause = py::reinterpret_steal<py::object>(error);
  Py_XDECREF(type);
  Py_XDECREF(trace);
  Py_ssize_t start = 0, end = 1;
  if (cause && PyObject_IsInstance(cause.ptr(), PyExc_UnicodeEncodeError) > 0) {
    PyUnicodeEncodeError_GetStart(cause.ptr(), &start);
    PyUnicodeEncodeError_GetEnd(cause.ptr(), &end);
  }
  PyErr_Clear();
  const std::string reason =
      "a lone surrogate in " + describe(site) +
      ", which no UTF-8 text can hold (only U+DC80 to U+DCFF stand for "
      "bytes)";
  PyObject* raised =
      PyObject_CallFunction(PyExc_UnicodeEncodeError, "sOnns", "utf-8",
                            value.ptr(), start, end, reason.c_str());
  // When construction fails, Python has already set an error of its own, and the throw below
  // carries that one instead.
  if (raised) {
    PyErr_SetObject(PyExc_UnicodeEncodeError, raised);
    Py_DECREF(raised);
  }
  throw py::error_already_set();
}

}  // namespace

std::string describe(const TextSite& site) {
  std::string where = site.field;
  // Zero is a real index: {"units", 0} gives "units of tag 0", {"units", -1} just "units".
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
    // The failed attempt left an exception set, which must go before the API is called again.
    PyErr_Clear();
    py::object encoded = py::reinterpret_steal<py::object>(
        PyUnicode_AsEncodedString(value.ptr(), "utf-8", "surrogateescape"));
    if (!encoded) raiseLoneSurrogate(value, site);
    bytes.assign(PyBytes_AS_STRING(encoded.ptr()),
                 static_cast<std::size_t>(PyBytes_GET_SIZE(encoded.ptr())));
  }
  // The setters take a C string, so "a\0b" would be cut to "a"; memchr searches the full length on
  // either path.
  if (std::memchr(bytes.data(), '\0', bytes.size()))
    throw py::value_error(describe(site) +
                          " holds a NUL character, which a tag's text "
                          "cannot hold");
  return bytes;
}

py::str textToPython(const char* data, std::size_t size) {
  // A stray byte 0xE9 becomes U+DCE9 instead of an error, and textFromPython turns it back into
  // 0xE9.
  PyObject* text = PyUnicode_DecodeUTF8(data, static_cast<Py_ssize_t>(size),
                                        "surrogateescape");
  if (!text) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

py::str textToPython(const char* text) {
  return textToPython(text, std::strlen(text));
}

}  // namespace ruvo_python
