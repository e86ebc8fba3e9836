#!/usr/bin/env bash
# Peak resident memory of ruvo_tagtool's reading commands on the benchmarks'
# million-tag archive, beside what the loaded array alone keeps resident:
#   benchmarks/tool_memory.sh BUILD_DIR
# BUILD_DIR holds tools/ruvo_tagtool, benchmarks/ruvo_fixture_archive and
# benchmarks/array_resident. A command may hold the array and at most one
# copy of the file's bytes: peak - base <= (array + file) * 1.1, where base
# is the tool's peak on an empty archive. Prints the figures and a verdict
# per command; exits non-zero only when a command fails to run.
set -euo pipefail
build=${1:?usage: tool_memory.sh BUILD_DIR}
tool=$build/tools/ruvo_tagtool
time_cmd=/usr/bin/time
[ -x "$time_cmd" ] || { echo "needs GNU time at $time_cmd" >&2; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
archive=$dir/million.tags
"$build/benchmarks/ruvo_fixture_archive" "$archive"
: >"$dir/empty.tsv"
"$tool" import "$dir/empty.tsv" -o "$dir/empty.tags"
awk 'BEGIN { for (i = 0; i < 1000000; i++) print i % 2 }' >"$dir/half.txt"

# Peak resident kB of one run of the tool: peak ARGUMENT... [< INPUT]
peak() {
  local input=/dev/null
  if [ "$1" = "<" ]; then input=$2; shift 2; fi
  "$time_cmd" -f %M -o "$dir/peak" "$tool" "$@" <"$input" >/dev/null
  cat "$dir/peak"
}

file_kb=$(($(stat -c %s "$archive") / 1024))
array_kb=$("$build/benchmarks/array_resident" "$archive" | awk '{print $3}')
base_kb=$(peak check "$dir/empty.tags")
bound_kb=$(((array_kb + file_kb) * 11 / 10))

mb() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'; }
echo "archive: 10^6 tags, $(mb "$file_kb") MB; the array alone: $(mb "$array_kb") MB;" \
     "the tool on an empty archive: $(mb "$base_kb") MB"
echo "bound above that: (array + file) * 1.1 = $(mb "$bound_kb") MB"
printf '%-28s %10s %12s  %s\n' command "peak MB" "above base" verdict
report() {
  local label=$1 judged=$2
  shift 2
  local kb
  kb=$(peak "$@")
  local above=$((kb - base_kb)) verdict="-"
  if [ "$judged" = yes ]; then
    verdict=within
    [ "$above" -le "$bound_kb" ] || verdict=OVER
  fi
  printf '%-28s %10s %12s  %s\n' "$label" "$(mb "$kb")" "$(mb "$above")" "$verdict"
}
report "check FILE" yes check "$archive"
report "info FILE" yes info "$archive"
report "dump FILE" yes dump "$archive"
report "check - (standard input)" yes "<" "$archive" check -
report "export FILE -o LIST" yes export "$archive" -o "$dir/million.csv"
report "import LIST -o FILE" no import "$dir/million.csv" -o "$dir/again.tags"
report "diff FILE FILE" no diff "$archive" "$archive"
report "select half -o FILE" no select "$archive" --mask-file "$dir/half.txt" \
  -o "$dir/half.tags"
