// A scratch file for a library that writes only to a file it names itself.
#ifndef RUVO_FILEIO_TEMPORARY_FILE_H
#define RUVO_FILEIO_TEMPORARY_FILE_H

#include <string>

namespace ruvo_fileio {

// A new, empty file that only this user may open, in the system's folder
// for temporary files, named `stem`, a dot and a random part; removed when
// this is destroyed. Its name is UTF-8 on every platform (see path.h), so a
// folder of any name will do, on Windows too.
class TemporaryFile {
 public:
  // Throws std::system_error, its what() naming the folder, where no file
  // can be made.
  explicit TemporaryFile(const std::string& stem);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& name() const noexcept { return m_name; }

 private:
  std::string m_name;
};

}  // namespace ruvo_fileio

#endif  // RUVO_FILEIO_TEMPORARY_FILE_H
