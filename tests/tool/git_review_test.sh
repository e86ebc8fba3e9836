#!/usr/bin/env bash
# Tag archives under real git, set up by 'ruvo_tagtool git-setup --apply':
#   git_review_test.sh CASE TOOL DATA SCRATCH
# CASE: textconv (git diff, log -p and show print tags), merge (branches
# that changed different tags merge into the archive the tool stores for
# both changes), conflict (branches that changed one tag differently stop
# with the file conflicted, holding every clean change and ours' text at
# the conflict; the three commands of docs/review.md settle it for
# theirs), apply (setting up twice writes the lines once), unreadable
# (blobs that are no sound archive leave git log -p whole).
# Exits 77 (skipped) where git is missing.
set -euo pipefail
case_name=$1 tool=$2 data=$3 scratch=$4
command -v git >/dev/null || { echo "SKIPPED: needs git"; exit 77; }

rm -rf "$scratch"
mkdir -p "$scratch/bin" "$scratch/home"
ln -s "$tool" "$scratch/bin/ruvo_tagtool"
export PATH="$scratch/bin:$PATH" HOME="$scratch/home" GIT_CONFIG_NOSYSTEM=1
export GIT_AUTHOR_NAME=test GIT_AUTHOR_EMAIL=test@example.invalid
export GIT_COMMITTER_NAME=test GIT_COMMITTER_EMAIL=test@example.invalid
repo=$scratch/repo
git init -q -b main "$repo"
cd "$repo"
ruvo_tagtool git-setup --apply >/dev/null
git add .gitattributes

fail() { echo "FAIL: $*" >&2; exit 1; }
# Stores the list $1 (from the fixtures) as unit.tags and commits it.
commit_list() {
  ruvo_tagtool import "$data/review/$1" -o unit.tags
  git add unit.tags
  git commit -q -m "$2"
}

commit_list base.csv base
case $case_name in
  textconv)
    commit_list ours.csv "temp in K"
    for shown in "git diff HEAD~1 HEAD" "git log -p -1" "git show HEAD"; do
      out=$($shown)
      grep -qx -- '-Name:	temp	DCS Name:	TI-2	Units:	degC' <<<"$out" ||
        fail "$shown: no old tag line"$'\n'"$out"
      grep -qx -- '+Name:	temp	DCS Name:	TI-2	Units:	K' <<<"$out" ||
        fail "$shown: no new tag line"$'\n'"$out"
      ! grep -q "Binary files" <<<"$out" || fail "$shown: binary"
    done
    ;;
  merge)
    git checkout -q -b theirs
    commit_list theirs.csv "feed renamed in the DCS, press added"
    git checkout -q main
    commit_list ours.csv "temp in K"
    git merge -q --no-edit theirs || fail "git merge stopped"
    ruvo_tagtool import "$data/review/merged.csv" -o "$scratch/expected.tags"
    cmp unit.tags "$scratch/expected.tags" || fail "merged archive differs"
    [ -z "$(git status --porcelain)" ] || fail "the merge left changes"
    ;;
  conflict)
    git checkout -q -b theirs
    commit_list theirs_clash.csv "temp in degF, feed renamed, press added"
    git checkout -q main
    commit_list ours.csv "temp in K"
    if git merge --no-edit theirs >"$scratch/merge.out" 2>&1; then
      fail "git merge went through"
    fi
    grep -q '^conflict: key "temp": ours units "K" , theirs units "degF"$' \
      "$scratch/merge.out" || fail "no conflict report: $(cat "$scratch/merge.out")"
    git status --porcelain | grep -q '^UU unit.tags' || fail "not in conflict"
    ruvo_tagtool import "$data/review/merged.csv" -o "$scratch/expected.tags"
    cmp unit.tags "$scratch/expected.tags" ||
      fail "the conflicted file is not the merge with ours' text"
    # docs/review.md: settled for theirs in three commands.
    ruvo_tagtool merge --favor theirs <(git show :1:unit.tags) \
      <(git show :2:unit.tags) <(git show :3:unit.tags) -o unit.tags \
      2>"$scratch/settled.out"
    git add unit.tags
    git commit -q --no-edit
    ruvo_tagtool import "$data/review/merged_theirs.csv" -o "$scratch/theirs.tags"
    cmp unit.tags "$scratch/theirs.tags" || fail "not settled for theirs"
    [ -z "$(git status --porcelain)" ] || fail "the merge left changes"
    git rev-parse -q --verify HEAD^2 >/dev/null || fail "no merge commit"
    ;;
  apply)
    ruvo_tagtool git-setup --apply >"$scratch/again.out"
    grep -q "already set up" "$scratch/again.out" || fail "wrote again"
    [ "$(grep -c 'ruvo-tags' .gitattributes)" = 1 ] || fail ".gitattributes"
    [ "$(git config --get-all diff.ruvo-tags.textconv)" = \
      "ruvo_tagtool dump --textconv" ] || fail "textconv"
    [ "$(git config --get-all diff.ruvo-tags.cachetextconv)" = true ] ||
      fail "cachetextconv"
    [ "$(git config --get-all merge.ruvo-tags.driver)" = \
      "ruvo_tagtool merge %O %A %B -o %A" ] || fail "driver"
    [ "$(git check-attr merge -- x.tags)" = "x.tags: merge: ruvo-tags" ] ||
      fail "attributes"
    ;;
  unreadable)
    # Blobs that are no sound archive, among commits that change another
    # file too: git log -p shows every commit, a note for each such blob.
    printf 'one\n' >notes.txt
    git add notes.txt && git commit -q -m "notes"
    : >unit.tags
    printf 'two\n' >notes.txt
    git add unit.tags notes.txt && git commit -q -m "empty"
    printf 'version https://git-lfs.github.com/spec/v1\noid sha256:%064d\nsize 9\n' 1 \
      >unit.tags
    printf 'three\n' >notes.txt
    git add unit.tags notes.txt && git commit -q -m "an LFS pointer"
    head -c 60 "$data/tiny.tags" >unit.tags
    printf 'four\n' >notes.txt
    git add unit.tags notes.txt && git commit -q -m "damaged"
    commit_list forged.csv "texts with line feeds and tabs"
    git log -p >"$scratch/log.out" 2>"$scratch/log.err" ||
      fail "git log -p failed: $(cat "$scratch/log.err")"
    for line in '+one' '+two' '+three' '+four' \
      '+# an empty file, not a tag archive' \
      '+# a Git LFS pointer, not the archive itself: oid sha256:0*1; size 9' \
      '-# not a sound tag archive: damaged tag archive: end of data .* at byte 60' \
      '-Name:	temp	DCS Name:	TI-2	Units:	degC'; do
      grep -qx -- "$line" "$scratch/log.out" || fail "no line $line"
    done
    # One line a tag however its texts run, and what git shows reads back.
    git show HEAD:unit.tags >"$scratch/forged.tags"
    git show --textconv HEAD:unit.tags >"$scratch/shown.txt"
    [ "$(grep -c '^Name:' "$scratch/shown.txt")" = 2 ] ||
      fail "not a line a tag: $(cat "$scratch/shown.txt")"
    ruvo_tagtool import "$scratch/shown.txt" -o "$scratch/back.tags"
    cmp "$scratch/back.tags" "$scratch/forged.tags" || fail "not read back"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "git $case_name: passed"
