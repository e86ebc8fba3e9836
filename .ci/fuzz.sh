#!/usr/bin/env bash
# Fuzzes the tag array loader, the list reader and the workbook reader:
# builds the libFuzzer targets with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer, then runs the loader's for
# about a minute from the seed corpus and the kept regression cases, and the
# other two for a third of that each; side by side where there are more than
# two cores, each for its own time. Any crash, leak, sanitizer report,
# out-of-memory or timeout fails the job; the input that caused it is left in
# build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash .ci/apt.sh cmake make clang-14 libclang-rt-14-dev python3 \
  libzip-dev libexpat1-dev libxlsxwriter-dev zlib1g-dev

build=build/fuzz
seconds=${RUVO_FUZZ_SECONDS:-60}

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUVO_SANITIZE=address,undefined \
  -DRUVO_BUILD_FUZZERS=ON -DRUVO_WARNINGS_AS_ERRORS=ON \
  -DRUVO_BUILD_TESTS=OFF -DRUVO_BUILD_EXAMPLES=OFF -DRUVO_BUILD_TOOLS=OFF \
  -DRUVO_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j 8 --target tag_array_load_fuzzer make_seed_corpus \
  tag_list_fuzzer workbook_fuzzer

rm -rf "$build/seeds" "$build/corpus" "$build/artifacts" "$build"/*.status
mkdir -p "$build/seeds" "$build/corpus" "$build/artifacts"
"$build/fuzz/make_seed_corpus" "$build/seeds"

rm -rf "$build/workbook_seeds"
mkdir -p "$build/list_corpus" "$build/workbook_corpus"
/usr/bin/python3 fuzz/make_workbook_seeds.py tests/workbooks/data \
  "$build/workbook_seeds"

# fuzz NAME ARGUMENT...: runs the fuzzer NAME, its output in $build/NAME.log,
# and records its exit status in $build/NAME.status.
fuzz() {
  local name=$1 rc=0
  shift
  "$build/fuzz/$name" -artifact_prefix="$build/artifacts/" \
    -print_final_stats=1 "$@" >"$build/$name.log" 2>&1 || rc=$?
  echo "$rc" >"$build/$name.status"
}

# Limits: inputs up to 8 KiB (room for several arrays of long texts); no
# single allocation above 64 MiB and no more than 1 GiB resident, which a
# loader that trusts a damaged count breaks at once; 10 s per input.
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fuzzers=(tag_array_load_fuzzer tag_list_fuzzer workbook_fuzzer)
fuzz tag_array_load_fuzzer \
  -max_total_time="$seconds" -max_len=8192 \
  -malloc_limit_mb=64 -rss_limit_mb=1024 -timeout=10 \
  -dict=fuzz/tag_array.dict \
  "$build/corpus" "$build/seeds" tests/reliability/fuzz_cases &
[ "$(nproc)" -gt 2 ] || wait
# Reading tag lists (and writing back what was read), from the list
# fixtures; a third of the time.
fuzz tag_list_fuzzer \
  -max_total_time=$((seconds / 3 + 1)) -max_len=4096 -rss_limit_mb=1024 \
  -timeout=10 "$build/list_corpus" tests/tool/data/lists &
[ "$(nproc)" -gt 2 ] || wait
# Reading workbooks, from the workbook fixtures, whole and as their sheets'
# XML; a third of the time.
fuzz workbook_fuzzer \
  -max_total_time=$((seconds / 3 + 1)) -max_len=65536 -rss_limit_mb=1024 \
  -timeout=10 "$build/workbook_corpus" "$build/workbook_seeds" &
wait

status=0
for name in "${fuzzers[@]}"; do
  echo "--- $name"
  cat "$build/$name.log"
  rc=$(cat "$build/$name.status" 2>/dev/null || echo "no status")
  [ "$rc" = 0 ] || { echo "--- $name failed: $rc"; status=1; }
done
if [[ $status -ne 0 ]]; then
  echo "fuzzing found a fault; keep the input as a regression case:" >&2
  ls "$build/artifacts" >&2
  echo "  cp $build/artifacts/<file> tests/reliability/fuzz_cases/" >&2
fi
exit "$status"
