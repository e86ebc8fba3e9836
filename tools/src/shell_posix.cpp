// The shell on POSIX systems: /bin/sh through popen.
#include <stdio.h>
#include <sys/wait.h>

#include "shell.h"

namespace tagtool {

// Joins a cd and the command into one line for popen, drains its output and decodes the wait
// status; the folder passes through shellWord to stay one word.
ShellRun runShell(const std::string& command, const std::string& folder) {
  // The newline closes the group even if the command ends in a comment.
  const std::string line =
      "cd " + shellWord(folder) + " && { " + command + "\n} </dev/null 2>&1";
  ShellRun run;
  FILE* pipe = ::popen(line.c_str(), "r");
  if (!pipe) return run;
  char chunk[4096];
  std::size_t got;
  // Reading goes on past the cap, or a full pipe would block the command.
  while ((got = ::fread(chunk, 1, sizeof chunk, pipe)) > 0)
    if (run.output.size() < (1u << 16)) run.output.append(chunk, got);
  const int status = ::pclose(pipe);
  if (status != -1 && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

std::string shellWord(const std::string& word) {
  const bool plain = !word.empty() &&
                     word.find_first_not_of(
                         "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                         "0123456789_-./:@+=,") == std::string::npos;
  if (plain) return word;
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so it's becomes 'it'\''s'.
  for (char c : word)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace tagtool
