#!/usr/bin/env bash
# Wine as the Windows step's emulator, with one more run when Wine itself
# dies of a Unix signal. A Windows program cannot end that way on its own:
# its faults reach Wine as exceptions and end it with an exit status (an
# access violation exits with 5, abort() with 3). Wine 8.0 does, rarely
# (about one run in several thousand on a loaded machine), die of SIGSEGV
# as a test program exits after its last line of output; that is Wine's
# fault, and one run more tells it from ours. Each such run is recorded in
# $RUVO_WINE_AGAIN_LOG when set, so the step can say how often it happened.
# The second run gets what is left of standard input: a test fed through a
# pipe then fails, as it would have without the second run.
#
#   wine_again.sh PROGRAM.exe [ARGS...]
set -u
wine=${RUVO_WINE_PROGRAM:-wine}

"$wine" "$@"
status=$?
case $status in
  132 | 134 | 135 | 139) ;;  # SIGILL, SIGABRT, SIGBUS, SIGSEGV
  *) exit "$status" ;;
esac

signal=$(kill -l "$status" 2>/dev/null || echo "$status")
echo "wine_again.sh: Wine died of SIG$signal running $*; running it once more" >&2
if [ -n "${RUVO_WINE_AGAIN_LOG:-}" ]; then
  echo "SIG$signal: $*" >>"$RUVO_WINE_AGAIN_LOG"
fi
exec "$wine" "$@"
