// File names as this project passes them: UTF-8 text in a std::string, on
// every platform.
#ifndef RUVO_FILEIO_PATH_H
#define RUVO_FILEIO_PATH_H

#include <filesystem>
#include <string>

namespace ruvo_fileio {

// The file system path that the UTF-8 text `name` spells: on Windows its
// UTF-16 form (a narrow std::filesystem::path would read the ANSI code
// page there), elsewhere the same bytes, whatever they are.
std::filesystem::path pathOf(const std::string& name);

// `name` as a message shows it: each NUL byte as "\0", so that the text
// survives being passed on as a C string, and an empty name as "" (two
// quotation marks), so that it shows at all.
std::string shownName(const std::string& name);

// Whether `name` holds a NUL byte, which no file name can: the system would
// read the name only up to it, and so name another file.
bool holdsNul(const std::string& name);

}  // namespace ruvo_fileio

#endif  // RUVO_FILEIO_PATH_H
