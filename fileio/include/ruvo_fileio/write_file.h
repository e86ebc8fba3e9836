// Writing a file so that no failure loses the old one.
//
// writeFile() puts the bytes a callback writes in place of a file. A regular
// file (or a new one) is replaced as a whole, atomically, and only once the
// new bytes are on the disk, so a failure, an exception, a kill or a power
// cut leaves either the old file or the new one. Anything else (a pipe, a
// terminal, a device, or one of the process's own descriptors named as
// /dev/stdout, /dev/fd/N or /proc/self/fd/N) is written in place, as it was
// opened. Paths are UTF-8 on every platform (see path.h).
// Calls for different paths may run on different threads at once.
#ifndef RUVO_FILEIO_WRITE_FILE_H
#define RUVO_FILEIO_WRITE_FILE_H

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <system_error>

namespace ruvo_fileio {

// A step of writing `path` that the system refused. code() holds the
// system's cause (an errno value of std::generic_category() on POSIX; on
// Windows the same where one fits, else the Windows error). what() reads
// "<path>: <problem>" (the path as shownName() shows it); the problem names
// the step, the cause and what to do.
class FileError : public std::system_error {
 public:
  FileError(const std::string& path, const std::string& problem,
            std::error_code cause);
  const char* what() const noexcept override;
  const std::string& path() const noexcept;
  // what() without the path in front.
  const std::string& problem() const noexcept;

 private:
  struct Texts;
  std::shared_ptr<const Texts> m_texts;  // shared: copies must not throw
};

// Makes the bytes `write` puts on the binary stream the whole content of
// `path`: a regular file (or a new one) is replaced atomically only once
// `write` returned and the bytes are durable (its mode, owner and group are
// kept; a new file follows the umask); a pipe, terminal, device or
// /dev/stdout-style path is written in place. Whatever `write` throws
// propagates unchanged and leaves the old file untouched, unless the stream
// had refused bytes by then: that refusal is the FileError thrown. A failed
// write to the stream throws std::system_error from the stream's buffer
// (its what() is the cause alone) and sets badbit. A path that is empty,
// holds a NUL or ends in a separator is refused before anything is opened.
// Throws FileError.
void writeFile(const std::string& path,
               const std::function<void(std::ostream&)>& write);

}  // namespace ruvo_fileio

#endif  // RUVO_FILEIO_WRITE_FILE_H
