// The two kinds of failure the tool reports, and the exit status of each.
#ifndef RUVO_LISTS_ERRORS_H
#define RUVO_LISTS_ERRORS_H

#include <cstddef>
#include <stdexcept>
#include <string>

namespace ruvo_lists {

enum ExitStatus { kSuccess = 0, kDataFailure = 1, kUsageFailure = 2 };

// The command line is wrong; nothing was read or written.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where in a list a fault is: the line a text list's record begins on, or
// a workbook's row; `column` (from 1) when one column is at fault. 0 is
// "not known".
struct ListPlace {
  enum Unit { kLine, kRow } unit = kLine;
  std::size_t line = 0;
  std::size_t column = 0;
};

// A file could not be read or written, or its contents were refused.
// what() reads "<file>: <what is wrong>", or "<file>: line N: <what is
// wrong>" (a workbook: "row N") for a fault at a place in a list. The tool
// exits with status(): kDataFailure, unless the command's 1 means a verdict
// (diff).
class DataError : public std::runtime_error {
 public:
  DataError(const std::string& file, const std::string& problem)
      : std::runtime_error(file + ": " + problem), m_file(file) {}
  DataError(const std::string& file, const ListPlace& place,
            const std::string& problem)
      : std::runtime_error(file + ": " + placeText(place) + problem),
        m_file(file),
        m_place(place) {}
  DataError(const DataError& error, ExitStatus status) : DataError(error) {
    m_status = status;
  }
  ExitStatus status() const { return m_status; }
  const std::string& file() const { return m_file; }
  const ListPlace& place() const { return m_place; }

  // "line N: " or "row N: ", or "" when the line is not known.
  static std::string placeText(const ListPlace& place) {
    if (place.line == 0) return "";
    return (place.unit == ListPlace::kRow ? "row " : "line ") +
           std::to_string(place.line) + ": ";
  }

 private:
  std::string m_file;
  ListPlace m_place;
  ExitStatus m_status = kDataFailure;
};

// The command has written its report and ends with `status`, without an
// error message: diff when the inputs differ, lint when it found faults.
struct Verdict {
  ExitStatus status;
};

}  // namespace ruvo_lists

#endif  // RUVO_LISTS_ERRORS_H
