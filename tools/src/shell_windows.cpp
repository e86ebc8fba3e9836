// The shell on Windows: cmd.exe through _wpopen. Git for Windows runs its
// drivers through its own sh, which reads a double-quoted path as cmd does.
#include <stdio.h>

#include "ruvo_fileio/path.h"
#include "shell.h"

namespace tagtool {

ShellRun runShell(const std::string& command, const std::string& folder) {
  const std::string line =
      "cd /d " + shellWord(folder) + " && " + command + " <NUL 2>&1";
  ShellRun run;
  // In UTF-16: the ANSI code page would lose what it cannot spell.
  FILE* pipe = ::_wpopen(ruvo_fileio::pathOf(line).c_str(), L"rb");
  if (!pipe) return run;
  char chunk[4096];
  std::size_t got;
  while ((got = ::fread(chunk, 1, sizeof chunk, pipe)) > 0)
    if (run.output.size() < (1u << 16)) run.output.append(chunk, got);
  run.status = ::_pclose(pipe);
  return run;
}

std::string shellWord(const std::string& word) {
  if (word.find('"') != std::string::npos) return "";
  const bool plain =
      !word.empty() && word.find_first_of(" \t&|<>^()") == std::string::npos;
  return plain ? word : "\"" + word + "\"";
}

}  // namespace tagtool
