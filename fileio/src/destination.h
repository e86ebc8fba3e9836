// What the platform files provide to writeFile(): where the bytes of one
// write go, and how a refused step is told to the user.
#ifndef RUVO_FILEIO_DESTINATION_H
#define RUVO_FILEIO_DESTINATION_H

#include <cstddef>
#include <memory>
#include <string>
#include <system_error>

namespace ruvo_fileio {
namespace detail {

// The steps of a write, as failure messages name them.
enum class Step {
  kFind,       // following the path to the file it names
  kFolder,     // opening the folder that will hold the file
  kCreate,     // creating the new file beside the old one
  kCreateNew,  // creating the new file where there is none yet
  kOpen,       // opening a pipe, terminal or device in place
  kWrite,      // handing bytes to the system
  kSync,       // making them durable
  kReplace,    // putting the new file in place of the old one
  kReadOnly,   // the old file is write-protected
  kDirectory,  // the path names a folder
  kName,       // the name itself can name no file
};

// The FileError for `step` of writing `path` failing with `cause`; `folder`
// is the folder that holds the file, where the message names it.
[[noreturn]] void fail(const std::string& path, Step step,
                       std::error_code cause, const std::string& folder = "");

// Where the bytes of one writeFile() go. Destroyed before commit() returned,
// it leaves the old file as it was and no new file behind.
class Destination {
 public:
  virtual ~Destination() = default;
  // Hands all `size` bytes to the system; the cause of a failure, or {}.
  virtual std::error_code write(const char* data, std::size_t size) = 0;
  // Makes the bytes durable and puts them in place. Throws FileError.
  virtual void commit() = 0;
};

// Opens where `path`'s bytes go. Throws FileError.
std::unique_ptr<Destination> openDestination(const std::string& path);

// A name for the new file beside `name` that starts with '.', ends in
// ".tmp", carries `tag` (8 hex digits) and holds at most `limit` bytes,
// shortening `name` at a character boundary where it must.
std::string temporaryName(const std::string& name, std::size_t limit,
                          unsigned long tag);

// A random tag for temporaryName(), another at each call and in each
// process. Safe to call from several threads.
unsigned long randomTag();

// The id of this process, which randomTag() mixes into its seed; from the
// platform file.
unsigned long processId();

}  // namespace detail
}  // namespace ruvo_fileio

#endif  // RUVO_FILEIO_DESTINATION_H
