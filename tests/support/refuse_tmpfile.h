// Makes the system refuse files with no name (O_TMPFILE) to this process and
// the programs it starts, as a file system without them does, so that the
// file writer's other way, a file named from the start, can be tried. Linux
// only: a seccomp filter that answers such an openat with EOPNOTSUPP.
#ifndef RUVO_TESTS_REFUSE_TMPFILE_H
#define RUVO_TESTS_REFUSE_TMPFILE_H

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>

namespace ruvo_test {

// Whether the filter is in place; it lasts for the life of the process.
inline bool refuseTmpfile() {
  // The low word of the flags argument.
  constexpr unsigned kFlags = offsetof(struct seccomp_data, args[2])
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
                              + 4
#endif
      ;
  struct sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kFlags),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_TMPFILE & ~O_DIRECTORY, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  struct sock_fprog program = {
      static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace ruvo_test

#endif  // RUVO_TESTS_REFUSE_TMPFILE_H
