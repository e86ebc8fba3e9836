// The tool's subcommands.
#ifndef RUVO_TAGTOOL_COMMANDS_H
#define RUVO_TAGTOOL_COMMANDS_H

#include <vector>

#include "arguments.h"
#include "ruvo_lists/errors.h"

namespace tagtool {

struct Command {
  const char* name;
  const char* summary;  // one line for the tool's help
  const char* help;     // the command's --help
  std::vector<OptionSpec> options;
  // Does the work; reports failure by throwing UsageError or DataError.
  void (*run)(const Arguments& args);
  // The exit status of any failure: kUsageFailure for the commands whose
  // status 1 is a verdict (diff, lint, merge).
  ruvo_lists::ExitStatus trouble = ruvo_lists::kDataFailure;
};

const std::vector<Command>& commands();

}  // namespace tagtool

#endif  // RUVO_TAGTOOL_COMMANDS_H
