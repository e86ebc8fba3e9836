#!/usr/bin/env bash
# diff beside daff, the npm package, on the same two tag lists as CSV keyed
# by the same column, in one run, and diff's peak memory on two archives of
# a million tags:
#   benchmarks/review_diff.sh BUILD_DIR [SIZE...]
# BUILD_DIR holds tools/ruvo_tagtool, benchmarks/ruvo_fixture_archive and
# benchmarks/array_resident; daff is installed into BUILD_DIR/daff (with
# Debian's nodejs and npm, installed when missing). Each SIZE (default
# 100000, then doubling up to 6400000 while daff finishes within two
# minutes) makes OLD, and NEW with 1 % of the tags' units changed and 1 %
# moved to the end. The tool's time is the best of three runs, daff's of
# one (it is slow); the goal is a ratio of at most 0.05. The memory bound
# is 2.5 times the two arrays, each measured alone (array_resident).
# RUVO_REVIEW_SMOKE=1: one size of 2000 tags, and no memory run.
set -euo pipefail
build=$(realpath "${1:?usage: review_diff.sh BUILD_DIR [SIZE...]}")
shift
tool=$build/tools/ruvo_tagtool
time_cmd=/usr/bin/time
[ -x "$time_cmd" ] || { echo "needs GNU time at $time_cmd" >&2; exit 1; }

if ! command -v npm >/dev/null; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -qq --no-install-recommends nodejs npm >/dev/null
fi
daff_dir=$build/daff
daff=$daff_dir/node_modules/daff/bin/daff.js
[ -f "$daff" ] || npm install --no-audit --no-fund --silent --prefix "$daff_dir" daff >/dev/null
echo "daff $(node "$daff" version), node $(node --version)"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# make_lists N: $dir/old.csv and $dir/new.csv.
make_lists() {
  awk -v n="$1" -v dir="$dir" 'BEGIN {
    old = dir "/old.csv"; new = dir "/new.csv"
    print "Model name,DCS name,Units" > old
    print "Model name,DCS name,Units" > new
    for (i = 0; i < n; i++) {
      model = sprintf("unit%d.tag%07d.pv", i % 7, i)
      dcs = sprintf("%dXI-%06d.PV", i % 9, i)
      printf "%s,%s,kW\n", model, dcs > old
      if (i % 100 == 71) { moved = moved sprintf("%s,%s,kW\n", model, dcs); continue }
      printf "%s,%s,%s\n", model, dcs, (i % 100 == 37 ? "MW" : "kW") > new
    }
    printf "%s", moved > new
  }'
}

# seconds COMMAND...: wall time in seconds; peak kB left in $dir/peak.
seconds() {
  local status=0
  "$time_cmd" -q -f "%e %M" -o "$dir/time" "$@" >/dev/null 2>&1 || status=$?
  [ "$status" -le 1 ] || { echo "failed ($status): $*" >&2; return 1; }
  read -r wall peak_kb <"$dir/time"
  echo "$peak_kb" >"$dir/peak"
  echo "$wall"
}

best_of_three() {
  local best="" t
  for _ in 1 2 3; do
    t=$(seconds "$@")
    best=$(awk -v a="$t" -v b="$best" 'BEGIN { print (b == "" || a < b) ? a : b }')
  done
  echo "$best"
}

sizes=("$@")
smoke=${RUVO_REVIEW_SMOKE:-0}
if [ "${#sizes[@]}" = 0 ]; then
  if [ "$smoke" = 1 ]; then sizes=(2000); else sizes=(100000 200000 400000 800000 1600000 3200000 6400000); fi
fi
printf '%-9s %14s %14s %12s %8s\n' tags "diff (s)" "daff (s)" "daff MB" ratio
for n in "${sizes[@]}"; do
  make_lists "$n"
  ours=$(best_of_three "$tool" diff "$dir/old.csv" "$dir/new.csv" -o "$dir/ours.txt")
  status=0
  theirs=$(seconds timeout 120 node --max-old-space-size=16000 "$daff" diff \
    --id "Model name" --output "$dir/daff.csv" "$dir/old.csv" "$dir/new.csv" \
    2>/dev/null) || status=$?
  if [ "$status" != 0 ]; then
    printf '%-9s %14s %14s\n' "$n" "$ours" "over 120 s"
    break
  fi
  daff_mb=$(awk -v kb="$(cat "$dir/peak")" 'BEGIN { printf "%.0f", kb / 1024 }')
  ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.4f", (b > 0 ? a / b : 0) }')
  printf '%-9s %14s %14s %12s %8s\n' "$n" "$ours" "$theirs" "$daff_mb" "$ratio"
done

# Peak memory of diff on two archives: the fixture's tags, and the same
# with 1 % changed and 1 % moved (made through a list).
[ "$smoke" = 1 ] && exit 0
"$build/benchmarks/ruvo_fixture_archive" "$dir/a.tags"
"$tool" export "$dir/a.tags" -o "$dir/a.csv"
awk -F, 'NR == 1 { print; next }
         (NR % 100) == 72 { moved = moved $0 "\n"; next }
         (NR % 100) == 38 { $3 = $3 "x"; print $1 "," $2 "," $3; next }
         { print } END { printf "%s", moved }' "$dir/a.csv" >"$dir/b.csv"
"$tool" import "$dir/b.csv" -o "$dir/b.tags"
array_a=$("$build/benchmarks/array_resident" "$dir/a.tags" | awk '{print $3}')
array_b=$("$build/benchmarks/array_resident" "$dir/b.tags" | awk '{print $3}')
seconds "$tool" diff "$dir/a.tags" "$dir/b.tags" -o "$dir/ab.txt" >/dev/null
peak=$(cat "$dir/peak")
seconds "$tool" check "$dir/a.tags" >/dev/null
: >"$dir/empty.csv"
"$tool" import "$dir/empty.csv" -o "$dir/empty.tags"
seconds "$tool" diff "$dir/empty.tags" "$dir/empty.tags" >/dev/null
base=$(cat "$dir/peak")
awk -v peak="$peak" -v base="$base" -v a="$array_a" -v b="$array_b" -v n="$(grep -c . "$dir/a.csv")" 'BEGIN {
  arrays = a + b
  printf "diff of two archives of %d tags: peak %.1f MB (%.1f MB above an empty diff), the two arrays %.1f MB: %.2f times (bound 2.5)\n",
    n - 1, peak / 1024, (peak - base) / 1024, arrays / 1024, (peak - base) / arrays
}'
