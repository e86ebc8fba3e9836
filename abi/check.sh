#!/usr/bin/env bash
# abi/check.sh SOURCE BUILD: compares the public ABI of the shared libraries
# built in BUILD (from SOURCE, with debug information) with the baseline in
# SOURCE/abi/baseline. The ABI is kept when nothing changed or something was
# only added; any other change is incompatible, and allowed only when the
# library's SOVERSION changed with it. See docs/abi.md.
#
# Exit status: 0 kept (or an allowed change), 1 an incompatible change,
# 2 an error, 77 abigail-tools missing or a baseline of another architecture
# (a skip).
set -uo pipefail
[ $# -eq 2 ] || { echo "usage: $0 SOURCE BUILD" >&2; exit 2; }
# shellcheck source=abi/abi_lib.sh
source "$(dirname "$0")/abi_lib.sh"
source_dir=$1 build=$2

if ! abi_tools_found; then
  echo "SKIPPED: needs abidw and abidiff (Debian: apt install abigail-tools)"
  exit 77
fi
scratch=$(mktemp -d) || exit 2
trap 'rm -rf "$scratch"' EXIT

status=0
for lib in $abi_libraries; do
  baseline=$source_dir/abi/baseline/$lib.abi
  [ -f "$baseline" ] || { echo "$lib: no baseline $baseline" >&2; exit 2; }
  abi_dump "$source_dir" "$build" "$lib" "$scratch/$lib.abi" || exit 2
  now=$(abi_corpus_attribute "$scratch/$lib.abi" soname)
  was=$(abi_corpus_attribute "$baseline" soname)
  arch=$(abi_corpus_attribute "$scratch/$lib.abi" architecture)
  if [ "$arch" != "$(abi_corpus_attribute "$baseline" architecture)" ]; then
    echo "SKIPPED: the baseline of $lib is for another architecture than $arch"
    exit 77
  fi

  # Once with additions reported and once without: what is left in the
  # second is a change to what was there.
  compare=(abidiff --suppressions "$source_dir/abi/std.abignore"
           "$baseline" "$scratch/$lib.abi")
  report=$("${compare[@]}" 2>&1)
  all=$?
  changes=$("${compare[@]}" --no-added-syms 2>&1)
  changed=$?
  if (((all | changed) & 1)); then
    echo "$lib: abidiff failed: $report" >&2
    exit 2
  elif [ "$all" -eq 0 ]; then
    echo "$now: the ABI is kept"
  elif [ "$changed" -eq 0 ]; then
    echo "$now: the ABI is kept, with additions:"
    echo "$report"
  elif [ "$now" != "$was" ]; then
    echo "$now: an incompatible change, with the SONAME changed from $was;" \
         "once it is deliberate, make it the baseline: abi/update_baseline.sh"
    echo "$changes"
  else
    echo "$now: an incompatible change to the ABI (the SONAME is still $now):" \
         "keep the ABI, or raise the SOVERSION (docs/abi.md)"
    echo "$changes"
    status=1
  fi
done
exit $status
