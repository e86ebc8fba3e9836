#!/usr/bin/env bash
# How ruvo_tagtool writes its output file, tried on the real system:
#   writing_test.sh CASE TOOL DATA SCRATCH
# CASE is one of the functions at the end. Each prints "SKIPPED: <why>"
# and succeeds where the machine cannot try it (no strace, not root...).
set -euo pipefail

case_name=$1
tool=$2
data=$3
scratch=$4

old=$data/tiny.tags  # the file that is there before each write

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
skip() {
  echo "SKIPPED: $*"
  exit 0
}

rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)

# A list long enough that its archive takes several writes.
list=$scratch/list.tsv
awk 'BEGIN { print "Model name\tDCS name\tUnits"
             for (i = 0; i < 6000; i++)
               printf "unit%d.stream%d.flow\tFIC-%04d.PV\tkg/h\n", i % 7, i, i }' \
  >"$list"
new=$scratch/new.tags
"$tool" import "$list" -o "$new"
cmp -s "$new" "$old" && fail "the new archive must differ from the old one"

# strace with the tool; LeakSanitizer cannot run under ptrace, so a
# sanitized tool is traced with leak detection off.
traced() {
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace "$@"
}

need_strace() {
  command -v strace >/dev/null || skip "needs strace"
  strace -qq -o /dev/null true 2>/dev/null || skip "strace cannot trace here"
}

# A fresh folder holding only target.tags, a copy of the old archive.
work=$scratch/work
target=$work/target.tags
fresh() {
  rm -rf "$work"
  mkdir -p "$work"
  cp "$old" "$target"
}

# Everything in $work but the target, one name a line.
others() {
  (cd "$work" && ls -A | grep -vx "$(basename "$target")" || true)
}

is_old_or_new() {
  cmp -s "$target" "$old" || cmp -s "$target" "$new" ||
    fail "$1: the target is neither the old nor the new archive"
}

# How many calls of `syscall` an import makes; 0 if there is none here.
calls() {
  traced -qq -o "$scratch/trace" -e trace="$1" \
    "$tool" import "$list" -o "$target" 2>/dev/null || return 0
  grep -c "^$1(" "$scratch/trace" || true
}

# The position, among the import's openat calls, of the one that makes the
# unnamed file; empty where none does.
tmpfile_open() {
  fresh
  traced -qq -o "$scratch/trace" -e trace=openat \
    "$tool" import "$list" -o "$target"
  grep '^openat(' "$scratch/trace" | grep -n 'O_TMPFILE' | head -1 | cut -d: -f1
}

# Moves $work to a folder whose file system has O_TMPFILE: the build's
# folder, else one in /dev/shm (tmpfs has it; older overlayfs lacks it).
need_tmpfile() {
  [ -n "$(tmpfile_open)" ] && return 0
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    work=$(mktemp -d /dev/shm/ruvo-writing.XXXXXX)
    trap 'rm -rf "$work"' EXIT
    target=$work/target.tags
    [ -n "$(tmpfile_open)" ] && return 0
  fi
  skip "no file system here offers O_TMPFILE"
}

# Kills the tool at the k-th call of each system call a write makes, for
# every k, and looks at the target and the folder after each.
case_kills() {
  need_strace
  need_tmpfile
  local syscall k count runs=0 status
  for syscall in openat write fsync fdatasync fchown fchmod linkat link \
                 renameat renameat2 rename close unlink unlinkat; do
    fresh
    count=$(calls "$syscall")
    for ((k = 1; k <= count; k++)); do
      fresh
      status=0
      traced -qq -o /dev/null -e trace="$syscall" \
        -e inject="$syscall:signal=KILL:when=$k" \
        "$tool" import "$list" -o "$target" 2>/dev/null || status=$?
      [ "$status" = 137 ] || fail "$syscall #$k: not killed (status $status)"
      is_old_or_new "killed at $syscall #$k"
      local left
      left=$(others)
      case $syscall in
        renameat | renameat2 | rename)
          # Killed at the rename itself, the new file is left under its own
          # name, complete.
          cmp -s "$target" "$old" || fail "$syscall #$k: target replaced"
          [ "$(echo "$left" | wc -l)" = 1 ] && [ -n "$left" ] ||
            fail "$syscall #$k: expected one new file, found [$left]"
          case $left in .target.tags.????????.tmp) ;;
            *) fail "$syscall #$k: unexpected name $left" ;;
          esac
          cmp -s "$work/$left" "$new" || fail "$syscall #$k: $left incomplete"
          ;;
        *)
          [ -z "$left" ] || fail "killed at $syscall #$k, left [$left]"
          ;;
      esac
      runs=$((runs + 1))
    done
  done
  echo "killed at $runs system calls"
  [ "$runs" -ge 10 ] || fail "too few calls traced: $runs"
}

# Where O_TMPFILE is refused, the named new file is private from the start
# and a signal that ends the process removes it.
case_named_file() {
  need_strace
  need_tmpfile
  local at
  at=$(tmpfile_open)
  local refuse="openat:error=EOPNOTSUPP:when=$at"

  fresh
  traced -qq -o "$scratch/trace" -e trace=openat -e inject="$refuse" \
    "$tool" import "$list" -o "$target"
  cmp -s "$target" "$new" || fail "not replaced through a named file"
  [ -z "$(others)" ] || fail "left [$(others)]"
  grep -q 'O_CREAT|O_EXCL|O_NOFOLLOW|O_CLOEXEC, 0600)' "$scratch/trace" ||
    fail "the named file was not made exclusive and private: $(grep O_CREAT "$scratch/trace")"

  interrupt_mid_write "INT TERM HUP" -e trace=openat,write -e inject="$refuse"
}

# Sends each of SIGNALS at the tool's second write, traced with the strace
# options that follow; the tool must die and leave the old file alone.
interrupt_mid_write() {
  local signals=$1 signal status
  shift
  for signal in $signals; do
    fresh
    status=0
    traced -qq -o /dev/null "$@" -e inject="write:signal=$signal:when=2" \
      "$tool" import "$list" -o "$target" 2>/dev/null || status=$?
    [ "$status" -gt 128 ] || fail "SIG$signal did not end the tool ($status)"
    cmp -s "$target" "$old" || fail "SIG$signal mid-write: target changed"
    [ -z "$(others)" ] || fail "SIG$signal mid-write left [$(others)]"
  done
}

# Ctrl-C or a SIGTERM in the middle of the write leaves the old file alone.
case_interrupted() {
  need_strace
  interrupt_mid_write "INT TERM" -e trace=write
}

# The new file takes the old one's mode, and its owner and group where the
# caller may give them (root may).
case_mode_and_owner() {
  fresh
  chmod 0640 "$target"
  "$tool" import "$list" -o "$target"
  [ "$(stat -c %a "$target")" = 640 ] || fail "mode $(stat -c %a "$target")"
  # A new file follows the umask.
  (umask 027 && "$tool" import "$list" -o "$work/fresh.tags")
  [ "$(stat -c %a "$work/fresh.tags")" = 640 ] ||
    fail "new file mode $(stat -c %a "$work/fresh.tags")"
  rm "$work/fresh.tags"
  [ "$(id -u)" = 0 ] || skip "mode kept; owner needs root to try"
  getent passwd nobody >/dev/null && getent group nogroup >/dev/null ||
    skip "mode kept; no nobody:nogroup"
  fresh
  chown nobody:nogroup "$target"
  chmod 0604 "$target"
  "$tool" import "$list" -o "$target"
  [ "$(stat -c '%a %U %G' "$target")" = "604 nobody nogroup" ] ||
    fail "after replacing: $(stat -c '%a %U %G' "$target")"
  cmp -s "$target" "$new" || fail "not replaced"
}

# /dev/stdout and its kin are the descriptor the shell opened: appended to
# when it appends, a pipe when it is one; never replaced.
case_standard_output() {
  local name inode
  for name in /dev/stdout /dev/fd/1 /proc/self/fd/1; do
    [ -e "$name" ] || continue
    printf 'first line\n' >"$scratch/log"
    inode=$(stat -c %i "$scratch/log")
    "$tool" import "$list" -o "$name" >>"$scratch/log"
    [ "$(stat -c %i "$scratch/log")" = "$inode" ] || fail "$name: log replaced"
    { printf 'first line\n' && cat "$new"; } >"$scratch/expected"
    cmp -s "$scratch/log" "$scratch/expected" || fail "$name: not appended"

    "$tool" import "$list" -o "$name" | cat >"$scratch/piped"
    cmp -s "$scratch/piped" "$new" || fail "$name: not through the pipe"

    printf 'old text, longer than nothing\n' >"$scratch/redirected"
    "$tool" import "$list" -o "$name" >"$scratch/redirected"
    cmp -s "$scratch/redirected" "$new" || fail "$name: not as '>' opened it"
  done
  ls "$scratch" | grep -q '\.tmp$' && fail "left a new file in $scratch"
  true
}

# Standard output that is an input's file (1<>FILE: opened in place, not
# truncated) is refused before anything is written, as cat refuses it
# ("input file is output file"), whichever command writes there and
# whether the input is named or standard input; the input keeps its bytes.
# Standard output in another file, or a pipe, is written as ever.
case_standard_output_is_input() {
  local archive=$scratch/in.tags listed=$scratch/in.csv status
  "$tool" export "$old" -o "$listed"
  run_over() {  # run_over FILE STATUS ARGUMENT...: stdout opened on FILE
    local file=$1 wanted=$2
    shift 2
    cp "$file" "$scratch/before"
    status=0
    "$tool" "$@" 1<>"$file" 2>"$scratch/err" || status=$?
    [ "$status" = "$wanted" ] || fail "$* over $file: status $status"
    grep -q "it is the input" "$scratch/err" ||
      fail "$* over $file: $(cat "$scratch/err")"
    cmp -s "$file" "$scratch/before" || fail "$* changed $file"
  }
  cp "$old" "$archive"
  run_over "$archive" 1 export "$archive" -o -
  run_over "$archive" 1 export "$archive" -o /dev/stdout
  run_over "$archive" 1 dump "$archive"
  run_over "$archive" 1 dump --textconv "$archive"
  run_over "$archive" 1 info "$archive"
  run_over "$archive" 1 check "$archive"
  run_over "$archive" 1 select "$archive" --mask 1,1,1 -o -
  run_over "$archive" 2 diff "$archive" "$old"
  run_over "$archive" 2 diff "$old" "$archive" --format json
  run_over "$archive" 2 lint "$archive"
  run_over "$archive" 2 merge "$archive" "$old" "$old" -o -
  run_over "$archive" 2 merge "$old" "$archive" "$old" -o -
  run_over "$listed" 1 import "$listed" -o -
  # export --into writes the list in place of itself only as a new file
  # renamed over it, never through standard output opened on it.
  run_over "$listed" 1 export "$archive" --into "$listed" -o -
  # Standard input read from the file that standard output writes.
  cp "$archive" "$scratch/before"
  status=0
  "$tool" dump - <"$archive" 1<>"$archive" 2>"$scratch/err" || status=$?
  [ "$status" = 1 ] && grep -q "it is the input standard input" \
    "$scratch/err" || fail "dump - from its output: $(cat "$scratch/err")"
  cmp -s "$archive" "$scratch/before" || fail "dump - changed its input"

  "$tool" dump "$archive" >"$scratch/other" || fail "dump to another file"
  "$tool" dump "$archive" | cmp -s - "$scratch/other" || fail "dump to a pipe"
  "$tool" dump - <"$archive" >>"$scratch/other" || fail "dump - appended"
}

# A name as long as the file system allows (255 bytes) is replaced, and
# the new file's own name, shortened to fit, stays valid UTF-8.
case_long_name() {
  local ascii utf8
  ascii=$(printf 'n%.0s' {1..250}).tags
  utf8=$(printf '\xc3\xa9%.0s' {1..125}).tags
  [ "${#ascii}" = 255 ] || fail "setup"
  for name in "$ascii" "$utf8"; do
    target=$work/$name
    fresh
    "$tool" import "$list" -o "$target"
    cmp -s "$target" "$new" || fail "${#name}-character name not replaced"
    [ -z "$(others)" ] || fail "left [$(others)]"
  done
  command -v strace >/dev/null && strace -qq -o /dev/null true 2>/dev/null ||
    return 0
  fresh
  traced -qq -o /dev/null -e trace=renameat,rename,renameat2 \
    -e inject=renameat,rename,renameat2:signal=KILL:when=1 \
    "$tool" import "$list" -o "$target" 2>/dev/null || true
  local left
  left=$(others)
  [ -n "$left" ] || fail "no new file left at the rename"
  [ "$(printf %s "$left" | wc -c)" -le 255 ] || fail "new file's name too long"
  printf %s "$left" | iconv -f UTF-8 -t UTF-8 >/dev/null 2>&1 ||
    fail "new file's name is not UTF-8: $left"
}

# Runs the tool as another user where we are root: permissions bind root
# only through a read-only mount or an immutable flag.
as_user() {
  if [ "$(id -u)" = 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
  else
    "$@"
  fi
}

# A folder the caller may not write, or a write-protected file: refused
# with the reason and the remedy, the old file untouched.
case_read_only() {
  if [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null || skip "as root, needs setpriv"
    getent passwd nobody >/dev/null || skip "as root, needs user nobody"
    # The build tree may sit below a folder only root may enter (a CI
    # checkout in a private temporary folder): nobody gets a copy of the
    # tool, its libraries and the list in a folder of its own.
    open=$(mktemp -d /tmp/ruvo-writing.XXXXXX)
    trap 'rm -rf "$open"' EXIT
    chmod 0755 "$open"
    mkdir "$open/lib"
    cp "$tool" "$open/"
    ldd "$tool" | awk '/libruvo_/ { print $3 }' | xargs -r cp -t "$open/lib"
    chmod -R a+rX "$open"
    tool=$open/$(basename "$tool")
    export LD_LIBRARY_PATH=$open/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
    cp "$list" "$open/list.tsv"
    list=$open/list.tsv
    work=$open/work
    target=$work/target.tags
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- \
      test -x "$tool" 2>/dev/null || skip "user nobody cannot run $tool"
  fi
  chmod 0755 "$scratch"
  chmod 0644 "$list"
  fresh
  chmod 0555 "$work"
  local status=0
  as_user "$tool" import "$list" -o "$target" 2>"$scratch/err" || status=$?
  chmod 0755 "$work"
  [ "$status" = 1 ] || fail "status $status"
  grep -qF "target.tags: cannot write it: replacing it needs a new file in the folder \"$work\", which does not let you create files (Permission denied); make the folder writable or write the file elsewhere" "$scratch/err" ||
    fail "message: $(cat "$scratch/err")"
  cmp -s "$target" "$old" || fail "old file changed"
  [ -z "$(others)" ] || fail "left [$(others)]"

  fresh
  chmod 0444 "$target"
  [ "$(id -u)" = 0 ] && chown -R nobody:nogroup "$work"
  status=0
  as_user "$tool" import "$list" -o "$target" 2>"$scratch/err" || status=$?
  [ "$status" = 1 ] || fail "write-protected file: status $status"
  grep -qF "target.tags: cannot replace it: you may not write to it (Permission denied); make it writable or write another file" "$scratch/err" ||
    fail "message: $(cat "$scratch/err")"
  cmp -s "$target" "$old" || fail "write-protected file changed"
}

# A target that cannot be renamed over (a file mounted on it) is refused;
# the old file stays and nothing is left beside it.
case_busy() {
  fresh
  cp "$old" "$scratch/mounted"
  local how="a bind mount"
  if [ "$(id -u)" = 0 ] && mount --bind "$scratch/mounted" "$target" 2>/dev/null; then
    trap 'umount "$target" 2>/dev/null || true' EXIT
    run=("$tool")
  else
    need_strace
    how="a refused rename"
    run=(traced -qq -o /dev/null -e trace=renameat,rename,renameat2
         -e inject=renameat,rename,renameat2:error=EBUSY "$tool")
  fi
  local status=0
  "${run[@]}" import "$list" -o "$target" 2>"$scratch/err" || status=$?
  [ "$status" = 1 ] || fail "$how: status $status"
  grep -qF "target.tags: cannot replace it: it is in use or mounted on, so no file can take its place (Device or resource busy); unmount it (or close the program using it) or write the file elsewhere" "$scratch/err" ||
    fail "$how: message: $(cat "$scratch/err")"
  cmp -s "$target" "$old" || fail "$how: old file changed"
  [ -z "$(others)" ] || fail "$how: left [$(others)]"
  echo "tried with $how"
}

# A full disk is told as such, whether the bytes meet it while the list or
# archive is written (past the writer's 64 KiB buffer) or only at the end,
# and the old file stays.
case_full_disk() {
  [ "$(id -u)" = 0 ] || skip "needs root to mount a small file system"
  disk=$scratch/disk
  mkdir -p "$disk"
  mount -t tmpfs -o size=256k ruvo-full "$disk" 2>/dev/null ||
    skip "cannot mount a tmpfs here"
  trap 'umount "$disk" 2>/dev/null || true' EXIT
  cp "$old" "$disk/kept.tags"
  head -c 1M /dev/zero >"$disk/filler" 2>/dev/null || true
  local run output status said
  for run in "export $new big.tsv" "export $old small.tsv" \
             "import $list kept.tags" "import $data/tiny.tsv kept.tags"; do
    set -- $run
    output=$disk/$3
    status=0
    said=$("$tool" "$1" "$2" -o "$output" 2>&1) || status=$?
    [ "$status" = 1 ] || fail "$run: status $status"
    [ "$said" = "ruvo_tagtool: $output: cannot write it: the disk is full (No space left on device); free some space and try again" ] ||
      fail "$run said: $said"
  done
  cmp -s "$disk/kept.tags" "$old" || fail "the old file changed"
  [ "$(cd "$disk" && ls -A | tr '\n' ' ')" = "filler kept.tags " ] ||
    fail "left [$(cd "$disk" && ls -A)]"
  [ "$(stat -c %s "$list")" -gt 65536 ] || fail "the list is not over 64 KiB"
}

"case_$case_name"
