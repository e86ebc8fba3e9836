// A stream buffer that collects an archive's bytes in memory, for Python.
// (Reading held bytes is ruvo_fileio::MemoryReadBuf.)
#ifndef RUVO_PYTHON_MEMORY_STREAM_H
#define RUVO_PYTHON_MEMORY_STREAM_H

#include <cstddef>
#include <streambuf>
#include <string>

namespace ruvo_python {

// Appends whatever is written to `out`.
class StringWriteBuf : public std::streambuf {
 public:
  explicit StringWriteBuf(std::string& out) : m_out(out) {}

 protected:
  std::streamsize xsputn(const char* data, std::streamsize size) override {
    m_out.append(data, static_cast<std::size_t>(size));
    return size;
  }

  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof()))
      m_out.push_back(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }

 private:
  std::string& m_out;
};

}  // namespace ruvo_python

#endif  // RUVO_PYTHON_MEMORY_STREAM_H
