// The two kinds of failure the tool reports, and the exit status of each.
#ifndef RUVO_TAGTOOL_ERRORS_H
#define RUVO_TAGTOOL_ERRORS_H

#include <stdexcept>
#include <string>

namespace tagtool {

enum ExitStatus { kSuccess = 0, kDataFailure = 1, kUsageFailure = 2 };

// The command line is wrong; nothing was read or written.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file could not be read or written, or its contents were refused.
// what() reads "<file>: <what is wrong>".
class DataError : public std::runtime_error {
 public:
  DataError(const std::string& file, const std::string& problem)
      : std::runtime_error(file + ": " + problem) {}
};

}  // namespace tagtool

#endif  // RUVO_TAGTOOL_ERRORS_H
