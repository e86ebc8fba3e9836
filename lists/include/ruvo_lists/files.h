// Reading an input whole and replacing an output only once it is complete.
#ifndef RUVO_LISTS_FILES_H
#define RUVO_LISTS_FILES_H

#include <fstream>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace ruvo_lists {

// How `path` is named in messages: "-" is "standard input" or "standard
// output", anything else its own text.
std::string inputName(const std::string& path);
std::string outputName(const std::string& path);

// Opens the file at `path` to read in binary mode. Throws DataError when it
// is a directory or cannot be opened.
void openInput(const std::string& path, std::ifstream& in);

// Every byte of the file at `path`, or of standard input for "-". Throws
// DataError when it cannot be opened or read.
std::string readInput(const std::string& path);

// Refuses to write `output` when it is one of `inputs`: the same file by
// name, through a symbolic link or a hard link (or, on Windows, a name in
// another case). Standard output ("-") is refused when it is the file of
// an input (standard input's too), by device and inode, as `cat` does; a
// terminal or pipe never is. Call it before anything is read or written.
// Throws DataError naming the output and the input it is.
void refuseOutputOverInput(const std::string& output,
                           const std::vector<std::string>& inputs);

// Whether the names `a` and `b` (neither "-") are one file: the same name,
// or the same device and inode; a name that names no file yet is no other.
bool namesOneFile(const std::string& a, const std::string& b);

// Calls `write` on a binary stream and makes what it wrote the content of
// `path`: standard output for "-", else see ruvo_fileio::writeFile (a
// regular file is replaced atomically once complete and durable, so a
// failure leaves the old file as it was; a pipe, device or /dev/stdout is
// written in place). `write` reports its own failures by throwing
// std::runtime_error, or a DataError of its own, which is passed on as it
// is. Throws DataError.
void writeOutput(const std::string& path,
                 const std::function<void(std::ostream&)>& write);

}  // namespace ruvo_lists

#endif  // RUVO_LISTS_FILES_H
