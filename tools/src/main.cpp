// ruvo_tagtool: makes tag archives from text lists and looks inside them.
#include <algorithm>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "arguments.h"
#include "binary_stdio.h"
#include "command_line.h"
#include "commands.h"
#include "ruvo_lists/errors.h"

namespace {

using tagtool::Command;

const char kTool[] = "ruvo_tagtool";

void printToolHelp() {
  std::cout << "usage: " << kTool << " COMMAND [ARGUMENTS]\n"
            << "\nMakes tag archives from text lists of tags and looks inside "
               "them.\n\ncommands:\n";
  // Summaries line up two spaces after the longest name: if that has 5 letters, "dump" is followed
  // by 5 + 2 - 4 = 3 spaces. The subtraction cannot wrap below zero, since width is the maximum
  // over the same names.
  std::size_t width = 0;
  for (const Command& command : tagtool::commands())
    width = std::max(width, std::string(command.name).size());
  for (const Command& command : tagtool::commands())
    std::cout << "  " << command.name
              << std::string(width + 2 - std::string(command.name).size(), ' ')
              << command.summary << "\n";
  std::cout
      << "\n'-' names standard input or output. '" << kTool
      << " COMMAND --help' tells more.\n"
      << "Exit status: 0 success, 1 damaged or refused data, 2 usage "
         "error;\nfor diff, lint and merge, 1 means differences, findings or "
         "conflicts,\nand 2 any trouble.\n";
}

// Matches the whole name, case included, and returns null when there is none. The pointer leads
// into the list that commands() returns.
const Command* findCommand(const std::string& name) {
  for (const Command& command : tagtool::commands())
    if (name == command.name) return &command;
  return nullptr;
}

// Returns the exit status so that callers can print the message and leave in one statement.
int usageFailure(const std::string& where, const std::string& problem,
                 const std::string& helpFor) {
  std::cerr << where << ": " << problem << " (see '" << helpFor
            << " --help')\n";
  return ruvo_lists::kUsageFailure;
}

// Expects the command's name as the first element, without the program's own. General help and the
// version are answered before a command is looked up; after that, whether the command returns or
// throws one of the types caught below, the outcome becomes the returned exit status.
int runTool(const std::vector<std::string>& args) {
  if (args.empty()) return usageFailure(kTool, "missing command", kTool);
  const std::string& first = args.front();
  if (first == "-h" || first == "--help" ||
      (first == "help" && args.size() == 1)) {
    printToolHelp();
    return ruvo_lists::kSuccess;
  }
  if (first == "--version") {
    std::cout << kTool << " " << RUVO_TAGTOOL_VERSION << "\n";
    return ruvo_lists::kSuccess;
  }

  const bool helpRequest = first == "help";
  // "help" alone was answered above, so args[1] exists here.
  const std::string name = helpRequest ? args[1] : first;
  const Command* command = findCommand(name);
  if (!command)
    return usageFailure(kTool, "unknown command \"" + name + "\"", kTool);
  const std::string commandName = std::string(kTool) + " " + command->name;
  if (helpRequest) {
    std::cout << command->help;
    return ruvo_lists::kSuccess;
  }

  try {
    const tagtool::Arguments parsed = tagtool::parseArguments(
        std::vector<std::string>(args.begin() + 1, args.end()),
        command->options);
    // Tested before run, so asking for help does none of the command's work.
    if (parsed.help) {
      std::cout << command->help;
      return ruvo_lists::kSuccess;
    }
    command->run(parsed);
    return ruvo_lists::kSuccess;
  } catch (const ruvo_lists::UsageError& error) {
    return usageFailure(commandName, error.what(), commandName);
  } catch (const ruvo_lists::Verdict& verdict) {
    // Prints nothing: the status alone is passed on.
    return verdict.status;
  } catch (const ruvo_lists::DataError& error) {
    std::cerr << kTool << ": " << error.what() << "\n";
    // Only the general data status is translated: where trouble is kUsageFailure, as for diff,
    // status 1 becomes 2 and cannot be taken for a verdict. Another status passes unchanged.
    return error.status() == ruvo_lists::kDataFailure ? command->trouble
                                                      : error.status();
  } catch (const std::bad_alloc&) {
    std::cerr << kTool << ": out of memory\n";
  } catch (const std::exception& error) {
    std::cerr << kTool << ": " << error.what() << "\n";
  }
  // Reached from the last two handlers, which print their message and share this status.
  return command->trouble;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before runTool, which already uses the standard streams for help and messages.
  tagtool::useBinaryStdio();
  return runTool(tagtool::commandLine(argc, argv));
}
