// The commands that review tag maps: diff, lint, merge and git-setup.
#ifndef RUVO_TAGTOOL_REVIEW_COMMANDS_H
#define RUVO_TAGTOOL_REVIEW_COMMANDS_H

#include "commands.h"

namespace tagtool {

Command diffCommand();
Command lintCommand();
Command mergeCommand();
Command gitSetupCommand();

}  // namespace tagtool

#endif  // RUVO_TAGTOOL_REVIEW_COMMANDS_H
