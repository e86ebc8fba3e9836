/*
 * Copies argv past the program's name, byte for byte; argc must be at least 1.
 */
#include "command_line.h"

namespace tagtool {

std::vector<std::string> commandLine(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace tagtool
