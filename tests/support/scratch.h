// Names in the temporary folder for one run of a suite. CI runs the plain
// and the sanitizer builds' suites side by side, so a fixed name there
// would be shared by two runs at once, each removing the other's files.
#ifndef RUVO_TESTS_SCRATCH_H
#define RUVO_TESTS_SCRATCH_H

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace ruvo_test {

// TempDir() + `name` + a suffix drawn once for the process.
inline std::string scratchName(const std::string& name) {
  static const std::string suffix = [] {
    std::random_device device;
    char text[12];
    std::snprintf(text, sizeof text, "_%08x", static_cast<unsigned>(device()));
    return std::string(text);
  }();
  return ::testing::TempDir() + name + suffix;
}

}  // namespace ruvo_test

#endif  // RUVO_TESTS_SCRATCH_H
