#!/usr/bin/env bash
# diff, lint and merge out of memory: status 2 ("any trouble"), never 1,
# which says the tags differ, have findings or conflict; an archive that
# memory is short for is never called damaged.
#   out_of_memory_test.sh TOOL SCRATCH
# Runs each on lists of 300,000 tags under address-space limits from 16 MB
# up; a run whose message is "out of memory" must exit 2, and some must run
# out. Exits 77 (skipped) for a sanitizer build, which cannot run limited.
set -euo pipefail
tool=$(realpath "$1") scratch=$2
if grep -q -e __asan_init -e __tsan_init "$tool" 2>/dev/null; then
  echo "SKIPPED: a sanitizer build"
  exit 77
fi
rm -rf "$scratch"
mkdir -p "$scratch"
cd "$scratch"
awk 'BEGIN { print "Model name,DCS name,Units";
             for (i = 0; i < 300000; i++) printf "tag.%d,DCS-%d.PV,kW\n", i, i }' >old.csv
sed 's/^tag\.7,DCS-7\.PV,kW$/tag.7,DCS-7.PV,MW/' old.csv >new.csv
cp new.csv theirs.csv

ran_out=0
for command in "diff old.csv new.csv" "lint old.csv" \
               "merge old.csv new.csv theirs.csv -o merged.csv"; do
  for mb in 16 24 32 48 64 96 128; do
    status=0
    (ulimit -v $((mb * 1024)); exec "$tool" $command) >out 2>err || status=$?
    # A thread that cannot start leaves its work to this one.
    if grep -q "Resource temporarily unavailable" err; then
      echo "FAIL: $command at $mb MB: $(cat err)"
      exit 1
    fi
    if grep -q "^ruvo_tagtool: out of memory$" err; then
      ran_out=$((ran_out + 1))
      [ "$status" = 2 ] || { echo "FAIL: $command at $mb MB: status $status"; exit 1; }
    fi
  done
done
[ "$ran_out" -gt 0 ] || { echo "FAIL: no run ran out of memory"; exit 1; }

# A sound archive that memory is short for is not called damaged: commands
# say they ran out of memory, and git's textconv says so in its note; nor
# does a thread that cannot start fail the command.
"$tool" import old.csv -o old.tags
archive_out=0
for command in "check old.tags" "dump old.tags" "diff old.tags old.tags" \
               "lint old.tags" "dump --textconv old.tags"; do
  for mb in 13 14 15 16 20 24 32; do
    status=0
    (ulimit -v $((mb * 1024)); exec "$tool" $command) >out 2>err || status=$?
    if grep -q -i "damaged\|not a sound\|temporarily unavailable" out err; then
      echo "FAIL: $command at $mb MB calls the archive damaged: $(head -c 300 out err)"
      exit 1
    fi
    grep -q "out of memory\|not enough memory" out err &&
      archive_out=$((archive_out + 1))
  done
done
[ "$archive_out" -gt 0 ] || { echo "FAIL: no archive ran out of memory"; exit 1; }
echo "$ran_out runs ran out of memory, each with status 2; $archive_out of archives"
