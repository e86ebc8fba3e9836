/*
 * Hands a C++ reader the bytes of a Python file object. fetch() fills [m_next, m_end) from one
 * read() call; underflow() moves what is left of that range into the get area, while xsgetn()
 * copies out of it directly. A Python error is put aside by keepError() and shows to the stream
 * only as its end, so the owner has to call raiseIfFailed() after reading to tell a failure from a
 * finished file.
 */
#include "file_read_buf.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace py = pybind11;

namespace ruvo_python {

FileReadBuf::FileReadBuf(py::handle file, std::size_t chunkSize,
                         long long bytesLeft, const char* caller)
    : m_read(PyObject_GetAttrString(file.ptr(), "read")),
      m_chunkSize(chunkSize),
      m_bytesLeft(bytesLeft),
      m_caller(caller) {
  if (!m_read) throw py::error_already_set();
}

FileReadBuf::~FileReadBuf() {
  Py_XDECREF(m_read);
  Py_XDECREF(m_chunk);
  Py_XDECREF(m_error);
  Py_XDECREF(m_errorValue);
  Py_XDECREF(m_errorTrace);
}

void FileReadBuf::keepError() {
  PyErr_Fetch(&m_error, &m_errorValue, &m_errorTrace);
  m_ended = true;
}

// PyErr_Restore takes over the three references, so the fields are nulled before the throw;
// otherwise the destructor would release them a second time.
void FileReadBuf::raiseIfFailed() {
  if (!m_error) return;
  PyErr_Restore(m_error, m_errorValue, m_errorTrace);
  m_error = m_errorValue = m_errorTrace = nullptr;
  throw py::error_already_set();
}

FileReadBuf::int_type FileReadBuf::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (m_next == m_end && !fetch()) return traits_type::eof();
  // The get area takes what is left of the chunk.
  setg(m_next, m_next, m_end);
  m_next = m_end;
  return traits_type::to_int_type(*gptr());
}

std::streamsize FileReadBuf::xsgetn(char* out, std::streamsize size) {
  std::streamsize done = 0;
  auto take = [&](const char* from, std::streamsize have) {
    const std::streamsize count = std::min(size - done, have);
    std::memcpy(out + done, from, static_cast<std::size_t>(count));
    done += count;
    return count;
  };
  if (gptr() < egptr()) gbump(static_cast<int>(take(gptr(), egptr() - gptr())));
  // Asked for 1000 bytes with 5 in the get area and 300 held aside, this copies 5, then 300, then
  // fetches for the other 695. The result is short only when fetch() fails or ends.
  while (done < size && (m_next < m_end || fetch()))
    m_next += take(m_next, m_end - m_next);
  return done;
}

// With 100 bytes left at the start, 40 read and 10 of those still held, the answer is 10 + 60 =
// 70.
std::streamsize FileReadBuf::showmanyc() {
  const std::streamsize held = m_end - m_next;
  if (m_bytesLeft < 0 || m_ended) return held;
  const long long unread = m_bytesLeft - static_cast<long long>(m_bytesRead);
  return held + static_cast<std::streamsize>(unread > 0 ? unread : 0);
}

bool FileReadBuf::fetch() {
  if (m_ended) return false;
  py::gil_scoped_acquire held;
  // The old chunk goes before read() is called, and both pointer pairs with it, since they may
  // point into it.
  Py_CLEAR(m_chunk);
  setg(nullptr, nullptr, nullptr);
  m_next = m_end = nullptr;
  PyObject* got =
      PyObject_CallFunction(m_read, "n", static_cast<Py_ssize_t>(m_chunkSize));
  if (!got) {
    keepError();
    return false;
  }
  char* data = nullptr;
  Py_ssize_t size = 0;
  if (PyBytes_Check(got)) {  // bytes cannot change: read them in place
    m_chunk = got;
    data = PyBytes_AS_STRING(got);
    size = PyBytes_GET_SIZE(got);
  } else if (got == Py_None) {
    Py_DECREF(got);
    PyErr_Format(PyExc_BlockingIOError,
                 "%s() cannot read a non-blocking file that has no data ready",
                 m_caller);
    keepError();
    return false;
  } else if (PyObject_CheckBuffer(got) && !PyUnicode_Check(got)) {
    // A bytearray or a memoryview may change once the GIL is given up.
    Py_buffer view;
    const bool viewed = PyObject_GetBuffer(got, &view, PyBUF_C_CONTIGUOUS) == 0;
    // The view keeps its own reference to the object, so this one can go before the copy.
    Py_DECREF(got);
    if (!viewed) {
      keepError();
      return false;
    }
    try {
      m_copy.assign(static_cast<const char*>(view.buf),
                    static_cast<std::size_t>(view.len));
    } catch (const std::bad_alloc&) {
      PyBuffer_Release(&view);
      PyErr_NoMemory();
      keepError();
      return false;
    }
    PyBuffer_Release(&view);
    data = &m_copy[0];
    size = static_cast<Py_ssize_t>(m_copy.size());
  } else {
    PyErr_Format(PyExc_TypeError,
                 "%s() needs a file opened in binary mode; its read() gave %s",
                 m_caller, Py_TYPE(got)->tp_name);
    Py_DECREF(got);
    keepError();
    return false;
  }
  if (size == 0) {
    m_ended = true;
    return false;
  }
  m_bytesRead += static_cast<std::uint64_t>(size);
  m_next = data;
  m_end = data + size;
  return true;
}

}  // namespace ruvo_python
