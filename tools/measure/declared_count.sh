#!/usr/bin/env bash
# Runs declared_count_load for each damaged count, old and new loader, each in
# its own process, and prints the outcome, wall time and peak resident set.
# Every run is capped at 16 GiB of address space (prlimit --as) so that a
# count the machine cannot hold fails instead of taking the machine down;
# UNCAPPED=1 also runs the old loader on 2^31-1 without the cap.
set -euo pipefail
prog=${1:?usage: declared_count.sh path/to/declared_count_load}
cap=$((16 * 1024 * 1024 * 1024))

run() {  # label, then the command line in front of the program's arguments
  local label=$1
  shift
  local log status=0 rss wall
  log=$(mktemp)
  echo "$label:"
  "$@" 2>"$log" || status=$?
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$log")
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$log")
  echo "    exit $status, peak RSS ${rss:-?} kB, wall ${wall:-?}"
  grep -E "signal|Killed|terminate|what\(\)" "$log" | sed 's/^/    /' || true
  rm -f "$log"
}

capped() { prlimit --as="$cap" /usr/bin/time -v "$prog" "$@"; }

for count in 1000000 10000000 100000000 2147483647; do
  for mode in old new; do
    run "$mode $count, one tag of data" capped "$mode" "$count"
  done
done
if [[ "${UNCAPPED:-0}" == 1 ]]; then
  run "old 2147483647, no cap" /usr/bin/time -v "$prog" old 2147483647
fi
# A large archive that does hold its count must still load fast.
for count in 1000000 10000000; do
  for mode in old new; do
    run "$mode $count, backed by data" capped "$mode" "$count" backed
  done
done
