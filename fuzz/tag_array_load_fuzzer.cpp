// libFuzzer target: loads tag arrays from arbitrary bytes through a loading
// archive, stores and reloads whatever loaded, and traps on any departure
// from what the loader promises (tag_array_load_check.h).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tag_array_load_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string fault = ruvo_fuzz::CheckLoads(bytes);
  if (!fault.empty()) {
    std::fprintf(stderr, "tag array load: %s\n", fault.c_str());
    __builtin_trap();
  }
  return 0;
}
