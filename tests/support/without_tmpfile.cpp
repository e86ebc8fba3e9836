// without_tmpfile PROGRAM [ARGUMENT]...: runs PROGRAM with files with no
// name (O_TMPFILE) refused to it, as on a file system that has none.
#include <unistd.h>

#include <cstdio>

#include "refuse_tmpfile.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: without_tmpfile PROGRAM [ARGUMENT]...\n");
    return 2;
  }
  if (!ruvo_test::refuseTmpfile()) {
    std::perror("without_tmpfile: seccomp");
    return 125;
  }
  ::execvp(argv[1], argv + 1);
  std::perror("without_tmpfile: exec");
  return 127;
}
