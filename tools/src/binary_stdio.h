// Standard input and output carry archives, so they must pass bytes through
// unchanged.
#ifndef RUVO_TAGTOOL_BINARY_STDIO_H
#define RUVO_TAGTOOL_BINARY_STDIO_H

namespace tagtool {

// Puts standard input and output in binary mode where the platform has a
// text mode (Windows would otherwise turn "\n" into "\r\n" and stop reading
// at a 0x1A byte). Call before either is used.
void useBinaryStdio();

}  // namespace tagtool

#endif  // RUVO_TAGTOOL_BINARY_STDIO_H
