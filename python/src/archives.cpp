// Archives in memory and in files. Every load and store is the library's
// own (OvLoadTagArray, which runs OvTagArray::Serialize, and
// OvTagArray::Serialize through OvRTArchive); the GIL is given up only
// around work on bytes and arrays that no Python code can reach.
#include "archives.h"

#include <cstring>
#include <istream>
#include <new>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>

#include "OvRTArchive.h"
#include "OvTagArrayLoad.h"
#include "bindings.h"
#include "file_read_buf.h"
#include "memory_stream.h"
#include "ruvo_fileio/memory_read_buf.h"
#include "ruvo_fileio/path.h"
#include "ruvo_fileio/write_file.h"
#include "ruvo_lists/tag_texts.h"
#include "text.h"

namespace py = pybind11;

namespace ruvo_python {

namespace {

// ruvo_tag.ArchiveError, defined in Python (ruvo_tag/_errors.py). Held for
// the life of the process: an exception class outlives every module state.
PyObject* archiveErrorClass = nullptr;

[[noreturn]] void raiseArchiveError(const std::string& message,
                                    std::uint64_t offset) {
  PyObject* error =
      PyObject_CallFunction(archiveErrorClass, "sK", message.c_str(),
                            static_cast<unsigned long long>(offset));
  if (error) {
    PyErr_SetObject(archiveErrorClass, error);
    Py_DECREF(error);
  }
  throw py::error_already_set();
}

}  // namespace

void raiseLoadRefusal(const std::string& message, std::uint64_t offset) {
  // Refused at its first byte, it is no archive at all: most likely a list
  // given to the wrong function.
  raiseArchiveError(offset == 0 ? message +
                                      "; if it is a tag list (CSV, "
                                      "tab-separated text, .xlsx, .ods), "
                                      "ruvo_tag.read_list() reads it"
                                : message,
                    offset);
}

namespace {

// What one load found; filled with the GIL released, so it holds no Python
// objects.
struct LoadOutcome {
  OvTagArray tags;
  std::size_t consumed = 0;
  bool loaded = false;
  bool outOfMemory = false;
  std::string error;
  std::uint64_t offset = 0;
};

void loadFrom(std::istream& in, LoadOutcome& outcome) {
  try {
    OvRTArchive archive(in);
    const OvTagArrayLoadReport report = OvLoadTagArray(archive, outcome.tags);
    if (!report.loaded) {
      outcome.error = report.error;
      outcome.offset = report.errorOffset;
      return;
    }
    outcome.consumed = static_cast<std::size_t>(archive.GetPosition());
    outcome.loaded = true;
  } catch (const OvRTArchiveError& error) {  // the archive's header
    outcome.error = error.what();
    outcome.offset = error.GetOffset();
  } catch (const std::bad_alloc&) {
    outcome.outOfMemory = true;
  }
}

void loadFrom(const char* data, std::size_t size, LoadOutcome& outcome) {
  ruvo_fileio::MemoryReadBuf buffer(data, size);
  std::istream in(&buffer);
  loadFrom(in, outcome);
}

// What a load found, as Python sees it.
OvTagArray& loaded(LoadOutcome& outcome) {
  if (outcome.outOfMemory) throw std::bad_alloc();
  if (!outcome.loaded) raiseLoadRefusal(outcome.error, outcome.offset);
  return outcome.tags;
}

// The first text longer than a loader reads back, as ValueError. Returns
// the bytes of all the texts.
std::size_t checkLoadable(OvTagArray& tags) {
  std::size_t total = 0;
  const int count = tags.GetTagCount();
  for (int i = 0; i < count; ++i) {
    OvTag& tag = tags[i];
    const auto texts = ruvo_lists::textsOf(tag);
    for (int k = 0; k < 3; ++k) {
      const std::size_t length = std::strlen(texts[k]);
      total += length;
      if (length > OvTagMaxTextLength)
        throw py::value_error(
            describe(TextSite{kTextFields[k], i}) + " is " +
            std::to_string(length) +
            " bytes long in UTF-8; an archive loads texts of at most " +
            std::to_string(OvTagMaxTextLength) +
            " bytes, so nothing was stored");
    }
  }
  return total;
}

std::string storeToMemory(OvTagArray& tags) {
  const std::size_t texts = checkLoadable(tags);
  std::string bytes;
  // Room for the texts and a little per item, so that the bytes are not
  // copied again and again as they grow; only a hint, the archive decides.
  bytes.reserve(texts + 32 * static_cast<std::size_t>(tags.GetTagCount()) + 64);
  StringWriteBuf buffer(bytes);
  std::ostream out(&buffer);
  OvRTArchive archive(out);
  try {
    archive << tags;
    archive.Flush();
  } catch (int) {
    const std::string why = archive.GetLastError();
    if (why.empty()) throw std::bad_alloc();  // Serialize hides the cause
    throw std::runtime_error("storing the tag array failed: " + why);
  }
  return bytes;
}

// OSError(errno, message, filename) is made as the subclass that errno
// names: FileNotFoundError, PermissionError, IsADirectoryError, ...
void setOSError(const std::error_code& cause, const std::string& message,
                const std::string& path) {
  const int code = cause.default_error_condition().value();
  py::object filename =
      py::reinterpret_steal<py::object>(PyUnicode_DecodeFSDefaultAndSize(
          path.data(), static_cast<Py_ssize_t>(path.size())));
  if (!filename) throw py::error_already_set();
  py::object exception =
      py::reinterpret_steal<py::object>(PyObject_CallFunction(
          PyExc_OSError, "isO", code, message.c_str(), filename.ptr()));
  if (!exception) throw py::error_already_set();
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exception.ptr())),
                  exception.ptr());
}

void saveToPath(OvTagArray& tags, const py::bytes& encodedPath) {
  // The tags belong to Python: they are stored with the GIL held, and only
  // the finished bytes are written without it.
  const std::string path = encodedPath;
  // As open() does: the system would read the name only up to the NUL.
  if (ruvo_fileio::holdsNul(path)) throw py::value_error("embedded null byte");
  const std::string bytes = storeToMemory(tags);
  try {
    py::gil_scoped_release released;
    ruvo_fileio::writeFile(path, [&bytes](std::ostream& out) {
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    });
  } catch (const ruvo_fileio::FileError& error) {
    setOSError(error.code(), error.problem(), error.path());
    throw py::error_already_set();
  } catch (const std::system_error& error) {  // the stream, e.g. a full disk
    setOSError(error.code(), std::string("writing failed: ") + error.what(),
               path);
    throw py::error_already_set();
  }
}

}  // namespace

py::bytes dumpArchive(OvTagArray& tags) {
  const std::string bytes = storeToMemory(tags);
  return py::bytes(bytes.data(), bytes.size());
}

std::pair<OvTagArray, std::size_t> loadArchive(py::handle data) {
  LoadOutcome outcome;
  if (PyBytes_Check(data.ptr())) {
    // bytes cannot change: read them in place.
    const char* begin = PyBytes_AS_STRING(data.ptr());
    const std::size_t size =
        static_cast<std::size_t>(PyBytes_GET_SIZE(data.ptr()));
    py::gil_scoped_release released;
    loadFrom(begin, size, outcome);
  } else if (PyObject_CheckBuffer(data.ptr()) && !PyUnicode_Check(data.ptr())) {
    // Another thread could change a bytearray or an array meanwhile: read
    // a copy made now.
    Py_buffer view;
    if (PyObject_GetBuffer(data.ptr(), &view, PyBUF_C_CONTIGUOUS) != 0)
      throw py::error_already_set();
    std::string copy;
    try {
      copy.assign(static_cast<const char*>(view.buf),
                  static_cast<std::size_t>(view.len));
    } catch (...) {
      PyBuffer_Release(&view);
      throw;
    }
    PyBuffer_Release(&view);
    py::gil_scoped_release released;
    loadFrom(copy.data(), copy.size(), outcome);
  } else {
    throw py::type_error("an archive is read from bytes, not " +
                         std::string(Py_TYPE(data.ptr())->tp_name));
  }
  return {loaded(outcome), outcome.consumed};
}

py::tuple loadFile(py::handle file, long long bytesLeft) {
  // A chunk is small beside a large array and large enough that taking
  // the GIL back for each read costs nothing measurable.
  constexpr std::size_t kChunkSize = 1 << 20;
  FileReadBuf buffer(file, kChunkSize, bytesLeft);
  LoadOutcome outcome;
  {
    std::istream in(&buffer);
    py::gil_scoped_release released;
    loadFrom(in, outcome);
  }
  buffer.raiseIfFailed();  // the file's own error comes first
  OvTagArray& tags = loaded(outcome);
  return py::make_tuple(std::move(tags), buffer.bytesRead(), outcome.consumed);
}

void bindArchives(py::module_& module) {
  py::object errors = py::module_::import("ruvo_tag._errors");
  archiveErrorClass = py::object(errors.attr("ArchiveError")).release().ptr();
  module.def(
      "_loads",
      [](const py::object& data) {
        std::pair<OvTagArray, std::size_t> loaded = loadArchive(data);
        return py::make_tuple(std::move(loaded.first), loaded.second);
      },
      py::arg("data"),
      "(TagArray, bytes used): the tag array that ``data`` begins with.");
  module.def("_load_file", &loadFile, py::arg("file"),
             py::arg("bytes_left") = -1,
             "(TagArray, bytes read, bytes used): the tag array that the "
             "binary file object ``file`` holds from its position on, read "
             "through its read() a chunk at a time. ``bytes_left``: the "
             "bytes the file holds from there on, when known (a regular "
             "file), else -1.");
  module.def("_dumps", &dumpArchive, py::arg("tags"),
             "The archive bytes of ``tags``.");
  module.def("_save_path", &saveToPath, py::arg("tags"), py::arg("path"),
             "Stores ``tags`` as the file at the encoded ``path``, replacing "
             "it only once complete.");
}

}  // namespace ruvo_python
