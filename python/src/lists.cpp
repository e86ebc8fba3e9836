// Tag lists, read and written by the list library, the tool's own reader
// and writer: the same tags and bytes for the same options. The GIL is
// given up around the work on bytes no Python code can reach.
#include <pybind11/stl.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "OvTagArray.h"
#include "bindings.h"
#include "keywords.h"
#include "lists.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/files.h"
#include "ruvo_lists/list_writer.h"
#include "ruvo_lists/tag_list.h"
#include "ruvo_lists/tag_source.h"
#include "ruvo_lists/text_encoding.h"

namespace py = pybind11;

namespace ruvo_python {

// ruvo_tag.ListError, defined in Python (ruvo_tag/_lists.py); held for the
// life of the process, as an exception class outlives every module state.
PyObject* listErrorClass = nullptr;

// Does not return. The exception is built by calling the Python class with message, file name,
// line and column, in that order, so the class's constructor has to keep accepting those four.
// Needs the GIL, and bindLists to have set listErrorClass.
void raiseListError(const ruvo_lists::DataError& error,
                    const py::object& filename) {
  // A line or column of 0 means the place is not known and becomes None; 3 stays 3.
  auto orNone = [](std::size_t value) -> py::object {
    return value ? py::object(py::int_(value)) : py::object(py::none());
  };
  py::object exception = py::reinterpret_borrow<py::object>(listErrorClass)(
      py::str(inPythonTerms(error.what())), filename,
      orNone(error.place().line), orNone(error.place().column));
  PyErr_SetObject(listErrorClass, exception.ptr());
  throw py::error_already_set();
}

// Decodes with the file system encoding and its error handler, the way Python itself names files,
// rather than assuming UTF-8.
py::object fileNameOf(const std::string& path) {
  PyObject* name = PyUnicode_DecodeFSDefaultAndSize(
      path.data(), static_cast<Py_ssize_t>(path.size()));
  if (!name) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(name);
}

// The tuple's order is fixed: format, encoding, delimiter, columns, header, rows to skip, sheet.
// None in the first three or the last leaves that option at its default; the other three must hold
// a value. A negative row count fails the cast instead of wrapping to a huge number.
ruvo_lists::ListOptions listOptionsFrom(const py::tuple& reading) {
  if (reading.size() != 7) throw py::value_error("list options are 7 values");
  ruvo_lists::ListOptions options;
  if (!reading[0].is_none())
    options.format =
        ruvo_lists::listFormatNamed(reading[0].cast<std::string>());
  if (!reading[1].is_none())
    options.encoding =
        ruvo_lists::encodingNamed(reading[1].cast<std::string>());
  if (!reading[2].is_none())
    options.delimiter =
        ruvo_lists::delimiterNamed(reading[2].cast<std::string>());
  options.columns = reading[3].cast<std::vector<std::string>>();
  options.header = reading[4].cast<bool>();
  options.skipRows = reading[5].cast<std::size_t>();
  if (!reading[6].is_none()) options.sheet = reading[6].cast<std::string>();
  // Comes last, so that the check sees all the options together and not a half-filled set.
  ruvo_lists::checkListOptions(options);
  return options;
}

namespace {

// A format given by the caller wins over the one worked out from the target's name. The name check
// applies only when there is a target, and runs before anything else is looked up.
ruvo_lists::ListWriting listWriting(
    const std::optional<std::string>& format, const std::string& target,
    const std::string& encoding, bool bom,
    const std::optional<std::string>& delimiter) {
  if (!target.empty()) ruvo_lists::checkWritableListName(target);
  ruvo_lists::ListWriting writing;
  writing.format = format ? ruvo_lists::listFormatNamed(*format, true)
                          : ruvo_lists::writtenFormatFor(target);
  writing.encoding = ruvo_lists::encodingNamed(encoding);
  writing.bom = bom;
  if (delimiter) writing.delimiter = ruvo_lists::delimiterNamed(*delimiter);
  ruvo_lists::checkListWriting(writing);
  return writing;
}

OvTagArray readList(const py::bytes& data, const std::string& name,
                    const py::object& filename, const py::tuple& reading) {
  return checked(
      [&] {
        ruvo_lists::ListOptions options = listOptionsFrom(reading);
        // Tested before the format is chosen, so an archive gets this message whatever its name or
        // the format asked for.
        if (ruvo_lists::looksLikeTagArchive(data))
          throw ruvo_lists::DataError(
              name, "is a tag archive, not a list: ruvo_tag.load() reads it");
        if (!options.format) options.format = ruvo_lists::listFormatFor(name);
        // Copied while the GIL is still held, because taking the bytes out of a Python object
        // needs it; the parser then owns its input and touches no Python object.
        std::string bytes = data;
        // Being a local of the lambda, this takes the GIL back before a result or an exception
        // leaves it, so the error can be turned into a Python one.
        py::gil_scoped_release released;
        return ruvo_lists::readTagList(name, std::move(bytes), options, false)
            .tags;
      },
      filename);
}

// The encoding of the tags' texts, as export's --archive-encoding names it.
ruvo_lists::Encoding archiveEncodingOf(const std::optional<std::string>& name) {
  if (!name) return ruvo_lists::Encoding::kUtf8;
  const ruvo_lists::Encoding encoding = ruvo_lists::encodingNamed(*name);
  // Tag texts are zero-terminated char strings, which UTF-16 cannot be kept in: "A" is the bytes
  // 41 00, and the text would end after its first byte.
  if (encoding == ruvo_lists::Encoding::kUtf16Le)
    throw ruvo_lists::UsageError(
        "--archive-encoding names a single-byte encoding: cp1252 or latin1");
  return encoding;
}

// The bytes of `tags` as a list. The tags belong to Python (their block
// may be shared with other arrays): they are read with the GIL held.
std::string listBytes(OvTagArray& tags, const ruvo_lists::ListWriting& writing,
                      const std::optional<std::string>& archiveEncoding) {
  // Checked as export checks an archive's texts: a text that is not UTF-8
  // could not be read back. Those of a code page are made UTF-8 in a copy:
  // the tags are the caller's.
  const ruvo_lists::Encoding from = archiveEncodingOf(archiveEncoding);
  if (from != ruvo_lists::Encoding::kUtf8) {
    // makeListable rewrites the array it is given, so both the conversion and the writing have to
    // use the copy; writing `tags` here would put out the unconverted texts.
    OvTagArray copy(tags, true);
    ruvo_lists::makeListable("tags", copy, from);
    std::ostringstream out;
    ruvo_lists::writeTagList(out, copy, writing, "tags");
    return out.str();
  }
  // No copy is taken on this path, so whatever makeListable did to its argument would show in the
  // caller's array. It relies on UTF-8 texts being checked only.
  ruvo_lists::makeListable("tags", tags, ruvo_lists::Encoding::kUtf8);
  std::ostringstream out;
  ruvo_lists::writeTagList(out, tags, writing, "tags");
  return out.str();
}

// The GIL stays held throughout, since the tags are read until the last byte is made. There is no
// file to name in an error, hence None.
py::bytes writeList(OvTagArray& tags, const std::optional<std::string>& format,
                    const std::string& encoding, bool bom,
                    const std::optional<std::string>& delimiter,
                    const std::optional<std::string>& archiveEncoding) {
  const std::string bytes = checked(
      [&] {
        return listBytes(tags,
                         listWriting(format, "", encoding, bom, delimiter),
                         archiveEncoding);
      },
      py::none());
  // The size is passed along because the list may hold zero bytes, as UTF-16 output does, and a
  // plain C string would be cut at the first.
  return py::bytes(bytes.data(), bytes.size());
}

// Works in two stages: the whole list is built in memory with the GIL held, then written with it
// released. A tag or option that is refused therefore fails before writeOutput is called and
// leaves an existing file as it was.
void writeListPath(OvTagArray& tags, const py::bytes& encodedPath,
                   const std::optional<std::string>& format,
                   const std::string& encoding, bool bom,
                   const std::optional<std::string>& delimiter,
                   const std::optional<std::string>& archiveEncoding) {
  const std::string path = encodedPath;
  checked(
      [&] {
        const std::string bytes =
            listBytes(tags, listWriting(format, path, encoding, bom, delimiter),
                      archiveEncoding);
        // From here on only `path` and `bytes` are used, both C++ strings of this call, so other
        // Python threads may change the tags meanwhile without affecting the output.
        py::gil_scoped_release released;
        ruvo_lists::writeOutput(path, [&bytes](std::ostream& out) {
          out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        });
      },
      fileNameOf(path));
}

}  // namespace

// The import comes first: if ruvo_tag._lists cannot be loaded or lacks ListError, the exception
// leaves before any function is registered, so none can run with a null listErrorClass.
void bindLists(py::module_& module) {
  py::object lists = py::module_::import("ruvo_tag._lists");
  // release() gives up the owning handle without dropping its reference, which the global pointer
  // then keeps.
  listErrorClass = py::object(lists.attr("ListError")).release().ptr();
  module.def("_read_list", &readList, py::arg("data"), py::arg("name"),
             py::arg("filename"), py::arg("reading"),
             "The tags of the list in ``data``, read as the tool reads it "
             "with the options ``reading`` (see ruvo_tag._lists._reading).");
  module.def(
      "_columns_named",
      [](const std::string& value) {
        return checked([&] { return ruvo_lists::columnsNamed(value); },
                       py::none());
      },
      py::arg("value"), "The three entries of a --columns value.");
  // None of the arguments has a default, so the Python side passes them all. None is accepted for
  // format, delimiter and archive_encoding, but not for encoding, which is a plain string.
  module.def("_write_list", &writeList, py::arg("tags"), py::arg("format"),
             py::arg("encoding"), py::arg("bom"), py::arg("delimiter"),
             py::arg("archive_encoding"),
             "The bytes of ``tags`` as a list, as the tool writes it.");
  module.def("_write_list_path", &writeListPath, py::arg("tags"),
             py::arg("path"), py::arg("format"), py::arg("encoding"),
             py::arg("bom"), py::arg("delimiter"), py::arg("archive_encoding"),
             "Writes ``tags`` as the list at the encoded ``path``, replacing "
             "it only once complete.");
}

}  // namespace ruvo_python
