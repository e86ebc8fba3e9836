// Stream buffers over memory, for archives of bytes held by Python.
#ifndef RUVO_PYTHON_MEMORY_STREAM_H
#define RUVO_PYTHON_MEMORY_STREAM_H

#include <cstddef>
#include <ios>
#include <streambuf>
#include <string>

namespace ruvo_python {

// Reads `size` bytes at `data` in place (no copy); they must outlive it and
// stay unchanged. Seeks within them, so a loading archive can leave it just
// past the last item it read.
class MemoryReadBuf : public std::streambuf {
 public:
  MemoryReadBuf(const char* data, std::size_t size) {
    char* begin = const_cast<char*>(data);  // the get area is never written
    setg(begin, begin, begin + size);
  }

 protected:
  pos_type seekoff(off_type offset, std::ios_base::seekdir dir,
                   std::ios_base::openmode which) override {
    if (!(which & std::ios_base::in)) return pos_type(off_type(-1));
    const off_type from = dir == std::ios_base::beg   ? 0
                          : dir == std::ios_base::cur ? gptr() - eback()
                                                      : egptr() - eback();
    const off_type target = from + offset;
    if (target < 0 || target > egptr() - eback()) return pos_type(off_type(-1));
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
  }

  pos_type seekpos(pos_type position, std::ios_base::openmode which) override {
    return seekoff(off_type(position), std::ios_base::beg, which);
  }
};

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
