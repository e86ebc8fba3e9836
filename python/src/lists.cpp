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
#include "ruvo_lists/errors.h"
#include "ruvo_lists/files.h"
#include "ruvo_lists/list_writer.h"
#include "ruvo_lists/tag_list.h"
#include "ruvo_lists/text_encoding.h"

namespace py = pybind11;

namespace ruvo_python {

namespace {

// ruvo_tag.ListError, defined in Python (ruvo_tag/_lists.py); held for the
// life of the process, as an exception class outlives every module state.
PyObject* listErrorClass = nullptr;

// A refusal as ListError(message, filename, line, column): `filename` is
// None for a list read from memory, `line` and `column` None when unknown.
[[noreturn]] void raiseListError(const ruvo_lists::DataError& error,
                                 const std::optional<std::string>& filename) {
  auto orNone = [](std::size_t value) -> py::object {
    return value ? py::object(py::int_(value)) : py::object(py::none());
  };
  py::object file = filename ? py::object(py::str(*filename)) : py::none();
  py::object exception = py::reinterpret_borrow<py::object>(listErrorClass)(
      py::str(error.what()), file, orNone(error.place().line),
      orNone(error.place().column));
  PyErr_SetObject(listErrorClass, exception.ptr());
  throw py::error_already_set();
}

// A usage error of the tool, as a bad argument of the function: its
// options go by their keyword names.
std::string withKeywords(std::string message) {
  static const std::pair<const char*, const char*> kNames[] = {
      {"--skip-rows", "skip_rows"},
      {"--no-header", "header=False"},
      {"--delimiter", "delimiter"},
      {"--columns", "columns"},
      {"--encoding", "encoding"},
      {"--format", "format"},
      {"--bom", "bom"}};
  for (const auto& [option, keyword] : kNames)
    for (std::size_t at = message.find(option); at != std::string::npos;
         at = message.find(option, at))
      message.replace(at, std::strlen(option), keyword);
  return message;
}

// A refusal of the list library, as ListError or ValueError.
template <typename Work>
auto checked(Work work, const std::optional<std::string>& filename) {
  try {
    return work();
  } catch (const ruvo_lists::UsageError& error) {
    throw py::value_error(withKeywords(error.what()));
  } catch (const ruvo_lists::DataError& error) {
    raiseListError(error, filename);
  }
}

ruvo_lists::ListWriting listWriting(
    const std::optional<std::string>& format, const std::string& target,
    const std::string& encoding, bool bom,
    const std::optional<std::string>& delimiter) {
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
                    const std::optional<std::string>& filename,
                    const std::optional<std::string>& format,
                    const std::optional<std::string>& encoding,
                    const std::optional<std::string>& delimiter,
                    const std::vector<std::string>& columns, bool header,
                    std::size_t skipRows,
                    const std::optional<std::string>& sheet) {
  return checked(
      [&] {
        ruvo_lists::ListOptions options;
        options.format = ruvo_lists::listFormatNamed(
            format ? *format
                   : (ruvo_lists::listFormatFor(name) ==
                              ruvo_lists::ListFormat::kCsv
                          ? "csv"
                          : "tsv"));
        if (encoding) options.encoding = ruvo_lists::encodingNamed(*encoding);
        if (delimiter)
          options.delimiter = ruvo_lists::delimiterNamed(*delimiter);
        options.columns = columns;
        options.header = header;
        options.skipRows = skipRows;
        if (sheet) options.sheet = *sheet;
        ruvo_lists::checkListOptions(options);
        std::string bytes = data;
        py::gil_scoped_release released;
        return ruvo_lists::readTagList(name, std::move(bytes), options, false)
            .tags;
      },
      filename);
}

// The bytes of `tags` as a list. The tags belong to Python (their block
// may be shared with other arrays): they are read with the GIL held.
std::string listBytes(OvTagArray& tags,
                      const ruvo_lists::ListWriting& writing) {
  // Checked as export checks an archive's texts: a text that is not UTF-8
  // could not be read back.
  ruvo_lists::makeListable("tags", tags, ruvo_lists::Encoding::kUtf8);
  std::ostringstream out;
  ruvo_lists::writeTagList(out, tags, writing, "tags");
  return out.str();
}

py::bytes writeList(OvTagArray& tags, const std::optional<std::string>& format,
                    const std::string& encoding, bool bom,
                    const std::optional<std::string>& delimiter) {
  const std::string bytes = checked(
      [&] {
        return listBytes(tags,
                         listWriting(format, "", encoding, bom, delimiter));
      },
      std::nullopt);
  return py::bytes(bytes.data(), bytes.size());
}

void writeListPath(OvTagArray& tags, const py::bytes& encodedPath,
                   const std::optional<std::string>& format,
                   const std::string& encoding, bool bom,
                   const std::optional<std::string>& delimiter) {
  const std::string path = encodedPath;
  checked(
      [&] {
        const std::string bytes = listBytes(
            tags, listWriting(format, path, encoding, bom, delimiter));
        py::gil_scoped_release released;
        ruvo_lists::writeOutput(path, [&bytes](std::ostream& out) {
          out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        });
      },
      path);
}

}  // namespace

void bindLists(py::module_& module) {
  py::object lists = py::module_::import("ruvo_tag._lists");
  listErrorClass = py::object(lists.attr("ListError")).release().ptr();
  module.def("_read_list", &readList, py::arg("data"), py::arg("name"),
             py::arg("filename"), py::arg("format"), py::arg("encoding"),
             py::arg("delimiter"), py::arg("columns"), py::arg("header"),
             py::arg("skip_rows"), py::arg("sheet"),
             "The tags of the list in ``data``, read as the tool reads it.");
  module.def(
      "_columns_named",
      [](const std::string& value) {
        return checked([&] { return ruvo_lists::columnsNamed(value); },
                       std::nullopt);
      },
      py::arg("value"), "The three entries of a --columns value.");
  module.def("_write_list", &writeList, py::arg("tags"), py::arg("format"),
             py::arg("encoding"), py::arg("bom"), py::arg("delimiter"),
             "The bytes of ``tags`` as a list, as the tool writes it.");
  module.def("_write_list_path", &writeListPath, py::arg("tags"),
             py::arg("path"), py::arg("format"), py::arg("encoding"),
             py::arg("bom"), py::arg("delimiter"),
             "Writes ``tags`` as the list at the encoded ``path``, replacing "
             "it only once complete.");
}

}  // namespace ruvo_python
