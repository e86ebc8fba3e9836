// The tool's arguments as UTF-8, the text every name in the project is.
#ifndef RUVO_TAGTOOL_COMMAND_LINE_H
#define RUVO_TAGTOOL_COMMAND_LINE_H

#include <string>
#include <vector>

namespace tagtool {

// The arguments after the program's name, in UTF-8. On Windows they are
// taken from the command line in UTF-16 (argv holds them in the ANSI code
// page, which loses what it cannot spell); elsewhere argv's bytes as given.
std::vector<std::string> commandLine(int argc, char** argv);

}  // namespace tagtool

#endif  // RUVO_TAGTOOL_COMMAND_LINE_H
