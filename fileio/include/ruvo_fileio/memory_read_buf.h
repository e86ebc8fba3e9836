// Reading bytes held in memory as a stream, in place.
#ifndef RUVO_FILEIO_MEMORY_READ_BUF_H
#define RUVO_FILEIO_MEMORY_READ_BUF_H

#include <cstddef>
#include <ios>
#include <streambuf>

namespace ruvo_fileio {

// Reads `size` bytes at `data` in place (std::istringstream would copy
// them); they must outlive it and stay unchanged. Seeks within them, so a
// loading archive can leave it just past the last item it read.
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

}  // namespace ruvo_fileio

#endif  // RUVO_FILEIO_MEMORY_READ_BUF_H
