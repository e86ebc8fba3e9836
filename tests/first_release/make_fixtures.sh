#!/usr/bin/env bash
# Remakes the archives and dumps beside this script with the first release
# of ruvo_Tag (commit 45403de of this repository), whose archives start with
# the 8-byte header: "RVTA", then the format version 1. Each NAME.tags holds
# one array of first_release_tags.h; NAME.dump is what that release's
# `ruvo_tagtool dump` printed of it. CI does not run this: the files it
# made are committed.
#
#   tests/first_release/make_fixtures.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(git -C "$here" rev-parse --show-toplevel)
work=$(mktemp -d /tmp/ruvo-first-release.XXXXXX)
trap 'rm -rf "$work"' EXIT

git -C "$repo" archive 45403de | tar -x -C "$work"
cmake -S "$work" -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
  -DRUVO_BUILD_TESTS=OFF -DRUVO_BUILD_EXAMPLES=OFF \
  -DRUVO_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$work/build" -j 8 >/dev/null

b=$work/build
g++ -std=c++17 -O2 -Wall -Wextra -Wpedantic \
  -I"$work/OvTag/include" -I"$work/archive/include" \
  -I"$work/mathla/include" -I"$b/OvTag/include" -I"$b/archive/include" \
  "$here/make_fixtures.cpp" -o "$b/make_fixtures" \
  -L"$b/OvTag" -L"$b/archive" -lruvo_Tag -lruvo_RTArchive \
  -Wl,-rpath,"$b/OvTag:$b/archive"

"$b/make_fixtures" "$here"
for archive in "$here"/*.tags; do
  head -c 8 "$archive" | cmp -s - <(printf 'RVTA\001\000\000\000') ||
    { echo "$archive: not the first release's header" >&2; exit 1; }
  "$b/tools/ruvo_tagtool" dump "$archive" >"${archive%.tags}.dump"
done
ls -l "$here"
