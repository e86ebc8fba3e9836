// Standard output compared with a file on POSIX systems: fstat and stat.
#include <sys/stat.h>
#include <unistd.h>

#include "ruvo_fileio/path.h"
#include "ruvo_fileio/standard_output.h"

namespace ruvo_fileio {

bool standardOutputIs(const std::string& path) {
  struct stat output {};
  if (::fstat(STDOUT_FILENO, &output) != 0 || !S_ISREG(output.st_mode))
    return false;
  struct stat input {};
  if (path == "-") {
    if (::fstat(STDIN_FILENO, &input) != 0) return false;
  } else if (holdsNul(path) || ::stat(path.c_str(), &input) != 0) {
    return false;
  }
  return input.st_dev == output.st_dev && input.st_ino == output.st_ino;
}

}  // namespace ruvo_fileio
