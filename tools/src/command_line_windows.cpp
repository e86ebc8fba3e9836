/*
 * Takes Windows' own UTF-16 command line, splits it and hands on each argument after the program's
 * name in UTF-8.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "command_line.h"

namespace tagtool {
namespace {

std::string utf8(const wchar_t* text) {
  const int size =
      ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // The length -1 makes `size` count the NUL: 1 is an empty text, 0 a failed conversion; both give
  // "".
  if (size <= 1) return "";
  std::string converted(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, &converted[0], size, nullptr,
                        nullptr);
  converted.pop_back();  // the terminating NUL
  return converted;
}

}  // namespace

std::vector<std::string> commandLine(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  // If the split fails, argv's bytes serve instead.
  if (!wide) return std::vector<std::string>(argv + 1, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(utf8(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

}  // namespace tagtool
