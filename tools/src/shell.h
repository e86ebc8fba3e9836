// Running a command line as git runs the drivers of its config: through the
// system's shell, so that the check and git find the same program.
#ifndef RUVO_TAGTOOL_SHELL_H
#define RUVO_TAGTOOL_SHELL_H

#include <string>

namespace tagtool {

struct ShellRun {
  int status = -1;     // the exit status; -1 when it did not run to an exit
  std::string output;  // standard output and error together, the first 64 KiB
};

// Runs `command` through the shell (/bin/sh; cmd.exe on Windows) in the
// folder `folder`, with empty standard input.
ShellRun runShell(const std::string& command, const std::string& folder);

// `word` as one word of that shell's command line, quoted where it must be;
// "" when the shell cannot be given it (a Windows name holding '"').
std::string shellWord(const std::string& word);

}  // namespace tagtool

#endif  // RUVO_TAGTOOL_SHELL_H
