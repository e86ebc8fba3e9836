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
//
// Block reads copy from the chunk held aside, not from the get area, so
// that the bytes a reader may count on (in_avail()) are the chunk's and
// the rest of the file's, not the get area's alone.
class FileReadBuf : public std::streambuf {
 public:
  // `bytesLeft`: how many bytes the file holds from its position on, when
  // known (a regular file), else -1. `caller` names the reading function
  // in messages ("load", "read_records", ...).
  FileReadBuf(pybind11::handle file, std::size_t chunkSize,
              long long bytesLeft = -1, const char* caller = "load");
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
  std::streamsize xsgetn(char* out, std::streamsize size) override;
  std::streamsize showmanyc() override;

 private:
  // Reads the next chunk into [m_next, m_end); false at the end of the file
  // or on a failure.
  bool fetch();
  void keepError();  // takes the Python error set now, ending the stream

  PyObject* m_read;
  std::size_t m_chunkSize;
  long long m_bytesLeft;
  const char* m_caller;
  PyObject* m_chunk = nullptr;  // the bytes the chunk is in
  std::string m_copy;           // or their copy, for another buffer type
  char* m_next = nullptr;       // the chunk's bytes not yet handed out
  char* m_end = nullptr;
  std::uint64_t m_bytesRead = 0;
  bool m_ended = false;
  PyObject* m_error = nullptr;  // type, value and traceback of a failure
  PyObject* m_errorValue = nullptr;
  PyObject* m_errorTrace = nullptr;
};

}  // namespace ruvo_python

#endif  // RUVO_PYTHON_FILE_READ_BUF_H
