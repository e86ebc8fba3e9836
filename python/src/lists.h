// Tag lists from Python: list options given as Python values, and the
// list library's refusals raised as Python's exceptions.
#ifndef RUVO_PYTHON_LISTS_H
#define RUVO_PYTHON_LISTS_H

#include <pybind11/pybind11.h>

#include <string>

#include "keywords.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/tag_list.h"

namespace ruvo_python {

// The refusal `error` as ruvo_tag.ListError(message, filename, line,
// column), its message in Python's terms (see inPythonTerms); `filename`
// is a str or None, `line` and `column` None when unknown.
[[noreturn]] void raiseListError(const ruvo_lists::DataError& error,
                                 const pybind11::object& filename);

// `path` as os.fsdecode gives it.
pybind11::object fileNameOf(const std::string& path);

// The options of the tuple (format, encoding, delimiter, columns, header,
// skip_rows, sheet) that ruvo_tag._lists._reading makes. Throws
// ruvo_lists::UsageError for a bad one.
ruvo_lists::ListOptions listOptionsFrom(const pybind11::tuple& reading);

// Runs `work`, raising a refusal of the list library as ValueError (bad
// options) or ListError (`filename`: the file's name, or None).
template <typename Work>
auto checked(Work work, const pybind11::object& filename) {
  try {
    return work();
  } catch (const ruvo_lists::UsageError& error) {
    throw pybind11::value_error(inPythonTerms(error.what()));
  } catch (const ruvo_lists::DataError& error) {
    raiseListError(error, filename);
  }
}

}  // namespace ruvo_python

#endif  // RUVO_PYTHON_LISTS_H
