/*
 * Sorts a subcommand's words, in one pass from left to right, into operands, a help request and
 * options looked up in the caller's table. Whichever spelling was typed, a value is filed under
 * the option's `name`, so callers look up one key.
 */
#include "arguments.h"

#include "ruvo_lists/errors.h"

namespace tagtool {
using namespace ruvo_lists;

namespace {
const OptionSpec* findOption(const std::vector<OptionSpec>& options,
                             const std::string& word) {
  for (const OptionSpec& option : options)
    if (word == option.name || (!option.alias.empty() && word == option.alias))
      return &option;
  return nullptr;
}
}  // namespace

Arguments parseArguments(const std::vector<std::string>& args,
                         const std::vector<OptionSpec>& options) {
  Arguments parsed;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      parsed.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      parsed.help = true;
      continue;
    }

    const std::size_t equals = arg.find('=');
    // "--mask=0,1" splits into "--mask" and "0,1"; "-o=x" stays whole, so it does not match the
    // alias "-o".
    const bool inlineValue =
        arg.compare(0, 2, "--") == 0 && equals != std::string::npos;
    const std::string word = inlineValue ? arg.substr(0, equals) : arg;
    const OptionSpec* option = findOption(options, word);
    if (!option) throw UsageError("unknown option " + word);
    if (parsed.has(option->name) && !option->repeatable)
      throw UsageError(option->name + " given more than once");

    // A flag's value is empty, so its presence in `values`, not its text, tells that it was given.
    if (option->flag) {
      if (inlineValue) throw UsageError(word + " takes no value");
      parsed.values[option->name] = "";
    } else if (inlineValue) {
      parsed.values[option->name] = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next word is the value whatever it looks like: "-o --bom" stores "--bom", and ++i
      // keeps it from being parsed again.
      parsed.values[option->name] = args[++i];
    } else {
      throw UsageError(word + " needs a value");
    }
    if (option->repeatable)
      parsed.repeated[option->name].push_back(parsed.values[option->name]);
  }
  return parsed;
}

}  // namespace tagtool
