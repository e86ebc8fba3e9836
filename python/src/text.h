// Texts between Python and the library: `str` in Python, UTF-8 in a tag.
//
// Bytes that are not UTF-8 (an archive written by another program may hold
// Latin-1) become lone surrogates through the "surrogateescape" handler and
// turn back into the same bytes when stored, so they round-trip unchanged.
#ifndef RUVO_PYTHON_TEXT_H
#define RUVO_PYTHON_TEXT_H

#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>

namespace ruvo_python {

// The Python names of a tag's texts, in OvTag's order: its attributes,
// and the columns of its records and data frames.
inline constexpr const char* kTextFields[3] = {"model_name", "dcs_name",
                                               "units"};

// Names the field and, for a tag of an array, its index in error messages.
struct TextSite {
  const char* field;  // "model_name", "dcs_name" or "units"
  long long index;    // the tag's index, or -1 for a tag of its own
};

// The UTF-8 bytes of the `str` `value`. Throws TypeError when it is not a
// `str`, ValueError when it holds a NUL character (a tag's text ends at
// the first NUL), UnicodeEncodeError for a surrogate no bytes came from.
std::string textFromPython(pybind11::handle value, const TextSite& site);

// A new `str` from the NUL-terminated `text`.
pybind11::str textToPython(const char* text);
pybind11::str textToPython(const char* data, std::size_t size);

// "model_name of tag 3" or "model_name".
std::string describe(const TextSite& site);

}  // namespace ruvo_python

#endif  // RUVO_PYTHON_TEXT_H
