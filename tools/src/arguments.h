// Splitting a subcommand's arguments into options and operands.
#ifndef RUVO_TAGTOOL_ARGUMENTS_H
#define RUVO_TAGTOOL_ARGUMENTS_H

#include <map>
#include <string>
#include <vector>

namespace tagtool {

// An option that takes a value: "--name VALUE", "--name=VALUE", or with a
// short alias "-o VALUE"; or, with `flag`, one that takes none ("--bom").
// A `repeatable` one may be given more than once.
struct OptionSpec {
  std::string name;   // e.g. "--output"
  std::string alias;  // e.g. "-o"; may be empty
  bool flag = false;
  bool repeatable = false;
};

struct Arguments {
  std::vector<std::string> operands;
  std::map<std::string, std::string>
      values;  // by OptionSpec::name; "" for a flag; the last one given
  // Every value of a repeatable option, in the order given.
  std::map<std::string, std::vector<std::string>> repeated;
  bool help = false;

  bool has(const std::string& name) const { return values.count(name) != 0; }
};

// "-h"/"--help" ask for help; "--" ends the options; a lone "-" (standard
// input or output) is an operand. Throws UsageError on an unknown or
// repeated option, or one missing its value.
Arguments parseArguments(const std::vector<std::string>& args,
                         const std::vector<OptionSpec>& options);

}  // namespace tagtool

#endif  // RUVO_TAGTOOL_ARGUMENTS_H
