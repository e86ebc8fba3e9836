// The tool's subcommands.
#ifndef RUVO_TAGTOOL_COMMANDS_H
#define RUVO_TAGTOOL_COMMANDS_H

#include <vector>

#include "arguments.h"

namespace tagtool {

struct Command {
  const char* name;
  const char* summary;  // one line for the tool's help
  const char* help;     // the command's --help
  std::vector<OptionSpec> options;
  // Does the work; reports failure by throwing UsageError or DataError.
  void (*run)(const Arguments& args);
};

const std::vector<Command>& commands();

}  // namespace tagtool

#endif  // RUVO_TAGTOOL_COMMANDS_H
