// FileError and the texts that tell a user why a write was refused and what
// to do about it.
#include <string>
#include <system_error>

#include "destination.h"
#include "ruvo_fileio/path.h"
#include "ruvo_fileio/write_file.h"

namespace ruvo_fileio {

// Filled once by the constructor and const from then on. The accessors return references and a C
// pointer into it, which stay valid while any copy of the error lives.
struct FileError::Texts {
  std::string path;
  std::string problem;
  std::string what;
};

// The full message is joined here because what() is noexcept and returns a pointer, so it needs
// text that already exists. The path is stored as given; only the joined message uses its shown
// form.
FileError::FileError(const std::string& path, const std::string& problem,
                     std::error_code cause)
    : std::system_error(cause),
      m_texts(std::make_shared<const Texts>(
          Texts{path, problem, shownName(path) + ": " + problem})) {}

const char* FileError::what() const noexcept { return m_texts->what.c_str(); }
const std::string& FileError::path() const noexcept { return m_texts->path; }
const std::string& FileError::problem() const noexcept {
  return m_texts->problem;
}

namespace detail {
namespace {

// The system's own words for `cause`, without the line end some add.
std::string said(std::error_code cause) {
  std::string text = cause.message();
  // Full stops and spaces go too, since fail() sets this text inside parentheses. The empty check
  // keeps back() from being called on a message made of nothing else.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' ||
                           text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  return text.empty() ? "unknown error" : text;
}

std::string theFolder(const std::string& folder) {
  // An empty folder is also what fail() passes on when its caller names none.
  if (folder.empty() || folder == ".") return "the current folder";
  return "the folder \"" + folder + "\"";
}

const char* head(Step step) {
  switch (step) {
    case Step::kOpen:
      return "cannot open it";
    case Step::kReplace:
    case Step::kReadOnly:
      return "cannot replace it";
    default:
      return "cannot write it";
  }
}

// Why `step` failed and what to do, where the cause has a clear remedy;
// "" where the system's words say all there is.
std::string explain(Step step, std::error_code cause,
                    const std::string& folder) {
  using std::errc;
  // The generic condition lets one comparison with std::errc serve both errno values and those
  // Windows errors that have an equivalent.
  const std::error_condition is = cause.default_error_condition();
  if (step == Step::kReadOnly)
    return "you may not write to it; make it writable or write another file";
  // For this step the cause only tells the three kinds of bad name apart; any cause but the first
  // two means a trailing separator.
  if (step == Step::kName) {
    if (is == errc::invalid_argument)
      return "the name holds a NUL byte, which no file name can hold; "
             "remove it";
    if (is == errc::no_such_file_or_directory)
      return "the name is empty; name a file";
    return "the name ends in a separator, so it names a folder; name a file";
  }
  // From here to the switch the causes mean the same at whatever step they occur, so they are
  // tested before it.
  if (is == errc::filename_too_long)
    return "the name is longer than the file system allows; choose a "
           "shorter name";
  if (is == errc::too_many_symbolic_link_levels)
    return "the symbolic links on its path form a loop; mend the links";
  if (is == errc::not_a_directory)
    return "a part of its path is not a folder; check the path";
  if (is == errc::read_only_file_system)
    return theFolder(folder) +
           " is on a read-only file system; write the file elsewhere";
  if (is == errc::no_space_on_device)
    return "the disk is full; free some space and try again";
  if (is == errc::io_error)
    return "the device reported an error; check the disk and try again";
  // Here the advice depends on the step: permission_denied is a folder that cannot be entered for
  // kFind, one that refuses a new file for kCreate, and one that refuses the swap for kReplace.
  // Unmatched causes break out to the empty result.
  switch (step) {
    case Step::kFind:
    case Step::kFolder:
      if (is == errc::no_such_file_or_directory)
        return theFolder(folder) +
               " does not exist; create it or write the file elsewhere";
      if (is == errc::permission_denied)
        return "you may not enter a folder on its path; write the file "
               "elsewhere";
      break;
    case Step::kCreateNew:
      if (is == errc::permission_denied || is == errc::operation_not_permitted)
        return theFolder(folder) +
               " does not let you create files in it; make the folder "
               "writable or write the file elsewhere";
      break;
    case Step::kCreate:
      if (is == errc::permission_denied || is == errc::operation_not_permitted)
        return "replacing it needs a new file in " + theFolder(folder) +
               ", which does not let you create files; make the folder "
               "writable or write the file elsewhere";
      break;
    case Step::kReplace:
      if (is == errc::device_or_resource_busy || is == errc::cross_device_link)
        return "it is in use or mounted on, so no file can take its place; "
               "unmount it (or close the program using it) or write the "
               "file elsewhere";
      if (is == errc::permission_denied || is == errc::operation_not_permitted)
        return theFolder(folder) +
               " does not let you replace it; make the folder writable or "
               "write the file elsewhere";
      break;
    default:
      break;
  }
  return "";
}

}  // namespace

void fail(const std::string& path, Step step, std::error_code cause,
          const std::string& folder) {
  std::string problem = head(step);
  // The step says it all, so the system's words are left out of the message; the cause still
  // reaches code().
  if (step == Step::kDirectory) {
    problem += ": it is a directory";
  } else {
    const std::string why = explain(step, cause, folder);
    problem += ": ";
    if (why.empty()) {
      problem += said(cause);
    } else {
      // The system's words go beside ours: they are what a search finds.
      const std::size_t advice = why.find("; ");
      // The remedy after the first "; " is moved behind the system's words. On Linux a full disk
      // at kWrite gives "cannot write it: the disk is full (No space left on device); free some
      // space and try again". Without a "; ", substr(0, npos) takes the whole text and nothing
      // follows the parentheses.
      problem += why.substr(0, advice) + " (" + said(cause) + ")" +
                 (advice == std::string::npos ? "" : why.substr(advice));
    }
  }
  throw FileError(path, problem, cause);
}

}  // namespace detail
}  // namespace ruvo_fileio
