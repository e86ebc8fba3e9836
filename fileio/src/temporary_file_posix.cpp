// TemporaryFile on POSIX systems: mkstemp, which makes the file 0600.
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "ruvo_fileio/temporary_file.h"

namespace ruvo_fileio {

TemporaryFile::TemporaryFile(const std::string& stem) {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  // Reached when TMPDIR, say, names something that is not a folder.
  if (error) folder = "/tmp";
  std::string pattern = (folder / (stem + ".XXXXXX")).string();
  // mkstemp overwrites the six X's in `pattern` itself: the stem "list" may give /tmp/list.a1B2c3,
  // the name kept below.
  const int descriptor = ::mkstemp(pattern.data());
  if (descriptor < 0)
    throw std::system_error(
        errno, std::generic_category(),
        "cannot make a temporary file in " + folder.string());
  ::close(descriptor);
  m_name = pattern;
}

// The result is ignored, so a file already gone is no error.
TemporaryFile::~TemporaryFile() { ::unlink(m_name.c_str()); }

}  // namespace ruvo_fileio
