// Reading a stored tag array's texts straight into Python objects. The
// archive is read through OvRTArchive item by item, with the same checks
// and the same messages as the library's loader (OvLoadTagArray), and the
// same guard against a damaged count: room for more than 65536 rows is
// taken at once only when the file holds the bytes that many tags need;
// otherwise it grows by 4 as rows arrive.
#include "frame_reader.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <istream>
#include <string>
#include <vector>

#include "OvRTArchive.h"
#include "OvTag.h"
#include "archives.h"
#include "file_read_buf.h"
#include "shared_texts.h"

namespace py = pybind11;

namespace ruvo_python {

namespace {

constexpr int kTrustedCount = 65536;
constexpr int kGrowthFactor = 4;
constexpr std::uint64_t kLeastTagBytes = 15;  // three empty text items
constexpr int kNewestLayout = 1;
constexpr unsigned int kTextBuffer = OvTagMaxTextLength + 1;

// A stored array that breaks the layout, at the first byte of the item.
struct LayoutFault {
  std::string message;
  std::uint64_t offset;
};

// As the loader reads a marker: a sound item of another kind or length in
// its place is a layout fault there; damage and the end of the data are the
// archive's own errors.
void readMarker(OvRTArchive& archive, const char* expected, const char* fault) {
  const std::uint64_t at = archive.GetPosition();
  char text[20];
  try {
    archive.ReadString(text, sizeof text);
  } catch (const OvRTArchiveError&) {
    if (!archive.IsSpent()) throw LayoutFault{fault, at};
    throw;
  }
  if (std::strcmp(text, expected) != 0) throw LayoutFault{fault, at};
}

// A tag's three texts, as read: model name, DCS name, units.
using Texts = char[3][kTextBuffer];

PyObject* decoded(const char* text) {
  PyObject* str = PyUnicode_DecodeUTF8(
      text, static_cast<Py_ssize_t>(std::strlen(text)), "surrogateescape");
  if (!str) throw py::error_already_set();
  return str;
}

// Rows as a list of (model_name, dcs_name, units) tuples.
class RecordRows {
 public:
  static constexpr const char* kCaller = "read_records";

  void reserve(int capacity, int kept) {
    py::list larger(capacity);
    for (int i = 0; i < kept; ++i) {
      PyList_SET_ITEM(larger.ptr(), i, PyList_GET_ITEM(m_list.ptr(), i));
      PyList_SET_ITEM(m_list.ptr(), i, nullptr);
    }
    m_list = std::move(larger);
  }

  void put(int row, const Texts& texts) {
    PyObject* record = PyTuple_New(3);
    if (!record) throw py::error_already_set();
    // In the list at once, so that it is freed with it on a failure.
    PyList_SET_ITEM(m_list.ptr(), row, record);
    for (int k = 0; k < 3; ++k)
      PyTuple_SET_ITEM(record, k,
                       k < 2 ? decoded(texts[k]) : m_units.get(texts[k]));
  }

  py::object result() { return std::move(m_list); }

 private:
  py::list m_list{0};
  SharedTexts m_units;
};

// Rows as the columns of a (3, capacity) numpy array of objects.
class ColumnRows {
 public:
  static constexpr const char* kCaller = "read_frame";

  void reserve(int capacity, int kept) {
    py::array larger(py::dtype("O"), std::vector<py::ssize_t>{3, capacity});
    auto** to = static_cast<PyObject**>(larger.mutable_data());
    // numpy leaves a new array of objects null or None: null it throughout,
    // so that every slot is ours to set.
    for (py::ssize_t i = 0; i < 3 * static_cast<py::ssize_t>(capacity); ++i)
      Py_CLEAR(to[i]);
    const py::ssize_t rows = capacity;
    for (py::ssize_t k = 0; k < 3; ++k) {
      for (py::ssize_t i = 0; i < kept; ++i) {
        to[k * rows + i] = m_slots[k * m_capacity + i];
        m_slots[k * m_capacity + i] = nullptr;
      }
    }
    m_columns = std::move(larger);
    m_slots = to;
    m_capacity = capacity;
  }

  void put(int row, const Texts& texts) {
    for (int k = 0; k < 3; ++k)
      m_slots[k * m_capacity + row] =
          k < 2 ? decoded(texts[k]) : m_units.get(texts[k]);
  }

  py::object result() { return std::move(m_columns); }

 private:
  py::array m_columns;
  PyObject** m_slots = nullptr;
  py::ssize_t m_capacity = 0;
  SharedTexts m_units;
};

template <class Rows>
void readRows(OvRTArchive& archive, Rows& rows) {
  readMarker(archive, "<StartTagArray>",
             "the first item is not the start marker <StartTagArray>");
  std::uint64_t at = archive.GetPosition();
  int version = 0;
  archive >> version;
  if (version > kNewestLayout) {
    throw LayoutFault{"layout version " + std::to_string(version) +
                          " is newer than the newest this library reads (" +
                          std::to_string(kNewestLayout) + ")",
                      at};
  }
  at = archive.GetPosition();
  int count = 0;
  archive >> count;
  if (count < 0) {
    throw LayoutFault{"negative tag count " + std::to_string(count), at};
  }
  int capacity = count;
  if (count > kTrustedCount && archive.GetBytesAvailable() / kLeastTagBytes <
                                   static_cast<std::uint64_t>(count)) {
    capacity = kTrustedCount;
  }
  rows.reserve(capacity, 0);
  // A tag's three texts are all read before any is measured: a text is
  // measured (strlen) only once the stores that copied it have retired,
  // rather than right after them, which stalls.
  Texts texts;
  for (int row = 0; row < count; ++row) {
    if (row == capacity) {
      capacity = static_cast<int>(
          std::min<long long>(count, 1LL * row * kGrowthFactor));
      rows.reserve(capacity, row);
    }
    for (char* text : texts) archive.ReadString(text, kTextBuffer);
    rows.put(row, texts);
  }
  readMarker(archive, "<EndTagArray>",
             "the end marker <EndTagArray> is missing");
}

template <class Rows>
py::tuple readFile(py::handle file, long long bytesLeft) {
  constexpr std::size_t kChunkSize = 1 << 20;  // as load reads
  FileReadBuf buffer(file, kChunkSize, bytesLeft, Rows::kCaller);
  Rows rows;
  std::string error;
  std::uint64_t offset = 0;
  std::uint64_t used = 0;
  {
    std::istream in(&buffer);
    try {
      OvRTArchive archive(in);
      readRows(archive, rows);
      used = archive.GetPosition();
    } catch (const LayoutFault& fault) {
      error = fault.message + " at byte " + std::to_string(fault.offset);
      offset = fault.offset;
    } catch (const OvRTArchiveError& fault) {
      error = fault.what();
      offset = fault.GetOffset();
    }
  }
  buffer.raiseIfFailed();  // the file's own error comes first
  if (!error.empty()) raiseLoadRefusal(error, offset);
  return py::make_tuple(rows.result(), buffer.bytesRead(), used);
}

}  // namespace

void bindFrameReader(py::module_& module) {
  module.def("_read_records_file", &readFile<RecordRows>, py::arg("file"),
             py::arg("bytes_left") = -1,
             "(records, bytes read, bytes used) from the binary file object "
             "``file``, as _load_file reads it.");
  module.def("_read_frame_file", &readFile<ColumnRows>, py::arg("file"),
             py::arg("bytes_left") = -1,
             "(a (3, N) object array of the columns, bytes read, bytes used) "
             "from the binary file object ``file``, as _load_file reads it.");
}

}  // namespace ruvo_python
