#!/usr/bin/env bash
# 'ruvo_tagtool git-setup --apply' with real git, in temporary repositories:
#   git_setup_test.sh CASE TOOL SCRATCH
# CASE: links (a .gitattributes or config that is a symbolic link is
# refused, the file it points at untouched), worktree (a linked worktree's
# .git file: the shared config), git_dir (GIT_DIR, and a .git file of
# --separate-git-dir), command (refused with the fix while ruvo_tagtool is
# not on the PATH, nothing written; --command names it, and git diff runs
# it). Exits 77 (skipped) where git is missing.
set -euo pipefail
case_name=$1 tool=$2 scratch=$3
command -v git >/dev/null || { echo "SKIPPED: needs git"; exit 77; }

rm -rf "$scratch"
mkdir -p "$scratch/bin" "$scratch/home"
scratch=$(cd "$scratch" && pwd)
ln -s "$tool" "$scratch/bin/ruvo_tagtool"
export HOME="$scratch/home" GIT_CONFIG_NOSYSTEM=1
export GIT_AUTHOR_NAME=test GIT_AUTHOR_EMAIL=test@example.invalid
export GIT_COMMITTER_NAME=test GIT_COMMITTER_EMAIL=test@example.invalid
with_tool=$scratch/bin:$PATH

fail() { echo "FAIL: $*" >&2; exit 1; }
# Runs git-setup --apply with the tool on the PATH; expects status $1.
apply() {
  local wanted=$1 status=0
  shift
  PATH=$with_tool ruvo_tagtool git-setup --apply "$@" >"$scratch/out" \
    2>"$scratch/err" || status=$?
  [ "$status" = "$wanted" ] ||
    fail "status $status: $(cat "$scratch/out" "$scratch/err")"
}
textconv_of() { git config --get diff.ruvo-tags.textconv || true; }

repo=$scratch/repo
git init -q -b main "$repo"
cd "$repo"
case $case_name in
  links)
    printf 'victim\n' >"$scratch/victim"
    ln -s "$scratch/victim" .gitattributes
    cp .git/config "$scratch/config.before"
    apply 1
    grep -q "\.gitattributes: is a symbolic link" "$scratch/err" ||
      fail "$(cat "$scratch/err")"
    [ "$(cat "$scratch/victim")" = victim ] || fail "the victim was written"
    cmp -s .git/config "$scratch/config.before" || fail "config written"
    rm .gitattributes
    mv .git/config "$scratch/real-config"
    ln -s "$scratch/real-config" .git/config
    cp "$scratch/real-config" "$scratch/config.before"
    apply 1
    grep -q "config: is a symbolic link" "$scratch/err" ||
      fail "$(cat "$scratch/err")"
    cmp -s "$scratch/real-config" "$scratch/config.before" ||
      fail "config written through the link"
    [ ! -e .gitattributes ] || fail ".gitattributes written"
    rm .git/config && mv "$scratch/real-config" .git/config
    mkfifo .gitattributes
    apply 1
    grep -q "\.gitattributes: is no regular file" "$scratch/err" ||
      fail "$(cat "$scratch/err")"
    ;;
  worktree)
    git commit -q --allow-empty -m start
    git worktree add -q "$scratch/linked" -b side
    cd "$scratch/linked"
    [ -f .git ] || fail "no .git file"
    apply 0
    grep -qx "$scratch/repo/.git/config: set up" "$scratch/out" ||
      fail "$(cat "$scratch/out")"
    [ -f .gitattributes ] && [ ! -e "$repo/.gitattributes" ] ||
      fail ".gitattributes not in the linked worktree"
    [ "$(git -C "$repo" config --get diff.ruvo-tags.textconv)" = \
      "ruvo_tagtool dump --textconv" ] || fail "shared config"
    ;;
  git_dir)
    git init -q -b main --separate-git-dir "$scratch/separate.git" \
      "$scratch/apart"
    cd "$scratch/apart"
    apply 0
    grep -qx "$scratch/separate.git/config: set up" "$scratch/out" ||
      fail "$(cat "$scratch/out")"
    [ -f .gitattributes ] || fail "no .gitattributes"
    # GIT_DIR names the repository from elsewhere; the working directory
    # is its working tree, as git takes it.
    mkdir "$scratch/tree"
    cd "$scratch/tree"
    GIT_DIR=$repo/.git apply 0
    grep -qx "$repo/.git/config: set up" "$scratch/out" ||
      fail "$(cat "$scratch/out")"
    [ -f "$scratch/tree/.gitattributes" ] || fail "GIT_DIR's working tree"
    [ "$(git -C "$repo" config --get diff.ruvo-tags.textconv)" = \
      "ruvo_tagtool dump --textconv" ] || fail "GIT_DIR's config"
    ;;
  command)
    status=0
    said=$(PATH=/usr/bin:/bin "$tool" git-setup --apply 2>&1) || status=$?
    [ "$status" = 1 ] || fail "status $status: $said"
    grep -q "cmake --install build/tool --prefix ~/.local" <<<"$said" ||
      fail "no fix: $said"
    grep -q -- "--command PATH" <<<"$said" || fail "no --command: $said"
    [ ! -e .gitattributes ] && [ -z "$(textconv_of)" ] || fail "wrote"
    # A program that runs but is no ruvo_tagtool of this kind.
    printf '#!/bin/sh\nexit 0\n' >"$scratch/bin/impostor"
    chmod +x "$scratch/bin/impostor"
    status=0
    "$tool" git-setup --apply --command "$scratch/bin/impostor" \
      >/dev/null 2>&1 || status=$?
    [ "$status" = 1 ] && [ -z "$(textconv_of)" ] || fail "impostor accepted"
    # --command names the tool: a folder with a space, and relative to the
    # working directory, as the user sees it, though git runs it elsewhere.
    mkdir "$scratch/my tools"
    ln -s "$tool" "$scratch/my tools/ruvo_tagtool"
    PATH=/usr/bin:/bin "$tool" git-setup --apply \
      --command "../my tools/ruvo_tagtool" >/dev/null
    [ "$(textconv_of)" = "'$scratch/my tools/ruvo_tagtool' dump --textconv" ] ||
      fail "textconv $(textconv_of)"
    printf 'Model name\tDCS name\tUnits\nflow\tFI-1\tkg/h\n' >"$scratch/a.tsv"
    "$tool" import "$scratch/a.tsv" -o unit.tags
    git add unit.tags .gitattributes && git commit -q -m one
    printf 'Model name\tDCS name\tUnits\nflow\tFI-1\tt/h\n' >"$scratch/a.tsv"
    "$tool" import "$scratch/a.tsv" -o unit.tags
    out=$(PATH=/usr/bin:/bin git diff)
    grep -qx -- '+Name:	flow	DCS Name:	FI-1	Units:	t/h' <<<"$out" ||
      fail "git diff: $out"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "git-setup $case_name: passed"
