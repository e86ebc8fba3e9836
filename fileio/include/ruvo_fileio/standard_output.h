// Whether standard output is a file that is also read, as `cat` checks
// ("input file is output file"): a program that writes its output in place
// over one of its inputs would destroy it.
#ifndef RUVO_FILEIO_STANDARD_OUTPUT_H
#define RUVO_FILEIO_STANDARD_OUTPUT_H

#include <string>

namespace ruvo_fileio {

// Whether standard output is the regular file that `path` names (the UTF-8
// name of a file, followed through links; "-" is the file standard input
// reads), by device and inode (on Windows: volume and file index). False
// when standard output is no regular file (a terminal, a pipe, a device:
// one of those may well be both input and output), when `path` names
// nothing, or when either cannot be looked at.
bool standardOutputIs(const std::string& path);

}  // namespace ruvo_fileio

#endif  // RUVO_FILEIO_STANDARD_OUTPUT_H
