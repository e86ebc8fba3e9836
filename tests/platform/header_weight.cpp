// What a user of a tag array is handed besides the library's own names,
// checked by compiling this file: "OvTagArray.h" comes first and alone. The
// thread services behind the spin lock need none of <thread>, <unistd.h>
// and <sys/syscall.h> (hundreds of POSIX names and SYS_ macros), so no user
// gets them from us.
#include "OvTagArray.h"

#if defined(SYS_gettid) || defined(_UNISTD_H) || defined(_GLIBCXX_THREAD)
#error "OvTagArray.h brings <sys/syscall.h>, <unistd.h> or <thread>"
#endif
