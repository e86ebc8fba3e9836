// The tool's subcommands.
#ifndef RUVO_TAGTOOL_COMMANDS_H
#define RUVO_TAGTOOL_COMMANDS_H

#include <string>
#include <vector>

#include "arguments.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/tag_source.h"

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

// The options that commands of both kinds take: where the output goes, and
// the format (of the list written, or of the report).
inline const OptionSpec kOutput{"--output", "-o"};
inline const OptionSpec kFormat{"--format", ""};

// How the lists named on the command line are read: `format` (--format,
// or the review commands' --input-format), --encoding, --delimiter,
// --columns, --no-header, --skip-rows, --sheet. Throws UsageError.
ruvo_lists::ListReading listReading(const Arguments& args,
                                    const OptionSpec& format);

// The options listReading reads besides the format.
const std::vector<OptionSpec>& listReadingOptions();

// A list named on the command line, read whole: its bytes, and `reading`
// with the format its name gives where `reading` names none.
struct ListInput {
  std::string bytes;
  ruvo_lists::ListOptions options;
};

// Reads the list at `path` ("-": standard input). Throws DataError naming
// it with `notArchive` (why it must be a list) when it is a tag archive.
ListInput readListInput(const std::string& path,
                        const ruvo_lists::ListReading& reading,
                        const char* notArchive);

}  // namespace tagtool

#endif  // RUVO_TAGTOOL_COMMANDS_H
