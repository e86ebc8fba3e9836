// Reading an input whole and replacing an output only once it is complete.
#ifndef RUVO_TAGTOOL_FILES_H
#define RUVO_TAGTOOL_FILES_H

#include <functional>
#include <iosfwd>
#include <string>

namespace tagtool {

// How `path` is named in messages: "-" is "standard input" or "standard
// output", anything else its own text.
std::string inputName(const std::string& path);
std::string outputName(const std::string& path);

// Every byte of the file at `path`, or of standard input for "-". Throws
// DataError when it cannot be opened or read.
std::string readInput(const std::string& path);

// Calls `write` on a binary stream and makes what it wrote the content of
// `path`: standard output for "-"; for a regular file (or a new one), a
// temporary file beside it that is renamed over it only once `write` has
// returned and the file is closed cleanly, so a failure leaves the old file
// as it was; anything else that exists (a device, a pipe) is written in
// place. `write` reports its own failures by throwing std::runtime_error.
// Throws DataError.
void writeOutput(const std::string& path,
                 const std::function<void(std::ostream&)>& write);

}  // namespace tagtool

#endif  // RUVO_TAGTOOL_FILES_H
