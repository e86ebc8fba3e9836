// The two kinds of failure the tool reports, and the exit status of each.
#ifndef RUVO_LISTS_ERRORS_H
#define RUVO_LISTS_ERRORS_H

#include <stdexcept>
#include <string>

namespace ruvo_lists {

enum ExitStatus { kSuccess = 0, kDataFailure = 1, kUsageFailure = 2 };

// The command line is wrong; nothing was read or written.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file could not be read or written, or its contents were refused.
// what() reads "<file>: <what is wrong>". The tool exits with status():
// kDataFailure, unless the command's 1 means a verdict (diff).
class DataError : public std::runtime_error {
 public:
  DataError(const std::string& file, const std::string& problem)
      : std::runtime_error(file + ": " + problem) {}
  DataError(const DataError& error, ExitStatus status)
      : std::runtime_error(error), m_status(status) {}
  ExitStatus status() const { return m_status; }

 private:
  ExitStatus m_status = kDataFailure;
};

// The command has written its report and ends with `status`, without an
// error message: diff when the inputs differ, lint when it found faults.
struct Verdict {
  ExitStatus status;
};

}  // namespace ruvo_lists

#endif  // RUVO_LISTS_ERRORS_H
