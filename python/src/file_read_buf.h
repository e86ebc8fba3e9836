// Reading a Python binary file object as a stream, for a load that runs
// without the GIL.
#ifndef RUVO_PYTHON_FILE_READ_BUF_H
#define RUVO_PYTHON_FILE_READ_BUF_H

#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string>

namespace ruvo_python {

// Reads `file` through its read(size), a chunk at a time, taking the GIL
// back for each call: the reader runs with the GIL released, so other
// threads run while it parses, and only one chunk is held at once. A
// failure of read() (its exception, or a result that is not bytes) ends the
// stream; raiseIfFailed() raises it afterwards. Made, asked and destroyed
// with the GIL held; read from without it. It cannot seek.
class FileReadBuf : public std::streambuf {
 public:
  FileReadBuf(pybind11::handle file, std::size_t chunkSize);
  ~FileReadBuf() override;
  FileReadBuf(const FileReadBuf&) = delete;
  FileReadBuf& operator=(const FileReadBuf&) = delete;

  // Bytes taken from the file so far.
  std::uint64_t bytesRead() const { return m_bytesRead; }
  // Whether a read() failed; raiseIfFailed() throws it as
  // pybind11::error_already_set.
  bool failed() const { return m_error != nullptr; }
  void raiseIfFailed();

 protected:
  int_type underflow() override;

 private:
  void keepError();  // takes the Python error set now, ending the stream

  PyObject* m_read;
  std::size_t m_chunkSize;
  PyObject* m_chunk = nullptr;  // the bytes the get area is in
  std::string m_copy;           // or their copy, for another buffer type
  std::uint64_t m_bytesRead = 0;
  bool m_ended = false;
  PyObject* m_error = nullptr;  // type, value and traceback of a failure
  PyObject* m_errorValue = nullptr;
  PyObject* m_errorTrace = nullptr;
};

}  // namespace ruvo_python

#endif  // RUVO_PYTHON_FILE_READ_BUF_H
