#!/usr/bin/env bash
# tests/abi/abi_change_test.sh CASE STATUS REGEX NOT_REGEX SOURCE SCRATCH
#   [CMAKE_ARG...]
#
# Copies the source tree SOURCE into SCRATCH, makes the change CASE (one of
# the functions below), builds only the two libraries there and runs
# abi/check.sh against the committed baseline: it must exit with STATUS,
# print a line matching REGEX and none matching NOT_REGEX (unless empty).
# Exits 77 (a skip) without abigail-tools.
set -euo pipefail
[ $# -ge 6 ] || { echo "usage: $0 CASE STATUS REGEX NOT_REGEX SOURCE SCRATCH [CMAKE_ARG...]" >&2; exit 2; }
case_name=$1 expected_status=$2 expected=$3 unexpected=$4 source_dir=$5 scratch=$6
shift 6
source "$source_dir/abi/abi_lib.sh"
abi_tools_found || { echo "SKIPPED: needs abidw and abidiff (abigail-tools)"; exit 77; }

fail() { echo "FAILED: $*" >&2; exit 1; }

# edit FILE PERL: applies the substitution PERL to FILE, which must change.
edit() {
  local before
  before=$(cat "$copy/$1")
  perl -0pi -e "$2" "$copy/$1"
  [ "$(cat "$copy/$1")" != "$before" ] || fail "$case_name: '$2' changed nothing in $1"
}

# The changes, each to the copy.
member() {  # a data member: OvTag grows, and OvTagArray's blocks with it
  edit OvTag/include/OvTag.h 's/^  std::string m_units;\n/$&  int m_added = 0;\n/m'
}
virtual_method() {  # a virtual function: every vtable slot after it moves
  edit OvTag/include/OvTag.h 's/^  void Serialize\(OvRTArchive& archive\);\n/$&  virtual void Added();\n/m'
  echo 'void OvTag::Added() {}' >>"$copy/OvTag/src/OvTag.cpp"
}
free_function() {  # a new function: nothing a program uses moves
  edit OvTag/include/OvTag.h 's/^#endif  \/\/ OVTAG_H/RUVO_TAG_EXPORT int OvTagAdded();\n\n$&/m'
  echo 'int OvTagAdded() { return 1; }' >>"$copy/OvTag/src/OvTag.cpp"
}
member_and_soversion() {  # the data member, in a release with a new SONAME
  member
  local major
  major=$(abi_corpus_attribute "$copy/abi/baseline/libruvo_Tag.abi" soname)
  major=${major##*.so.}
  edit CMakeLists.txt "s/^(project\(ruvo_Tag VERSION )\d+/\${1}$((major + 1))/m"
}
method() {
  edit OvTag/include/OvTag.h 's/^  void Serialize\(OvRTArchive& archive\);\n/$&  int Added() const;\n/m'
  echo 'int OvTag::Added() const { return 1; }' >>"$copy/OvTag/src/OvTag.cpp"
}
inline_member() {  # an inline member function of the shared vector, used
  edit mathla/include/OvMathLA/vector.h 's/^  int size\(\) const noexcept \{ return m_size; \}\n/$&  bool added() const noexcept { return m_size > 0; }\n/m'
  edit OvTag/src/OvTagArray.cpp 's/return m_tags\.size\(\);/return m_tags.added() ? m_tags.size() : 0;/'
}
internal() {  # standard containers instantiated by code outside the interface
  cat >>"$copy/OvTag/src/OvTagArchive.cpp" <<'EOF'
#include <map>
#include <vector>
int ruvoInternalCount(const std::string& key, double value) {
  static std::map<std::string, int> seen;
  static std::vector<std::pair<std::string, double>> values;
  values.emplace_back(key, value);
  return ++seen[key];
}
EOF
  cat >>"$copy/archive/src/OvRTArchive.cpp" <<'EOF'
#include <map>
std::map<std::string, std::string>& ruvoInternalNames() {
  static std::map<std::string, std::string> names;
  names.emplace("a", "b");
  return names;
}
EOF
}

copy=$scratch/src
rm -rf "$scratch"
mkdir -p "$copy"
# The source tree without its history, build trees (a folder holding a
# CMakeCache.txt: the scratch folder is in one, and those .gitignore names)
# and virtual environments.
tar -C "$source_dir" --exclude=./.git --exclude='./build*' --exclude=./out \
  --exclude=./.venv --exclude-tag-all=CMakeCache.txt -cf - . |
  tar -C "$copy" -xf -
declare -F "$case_name" >/dev/null || fail "no case $case_name"
"$case_name"

abi_build "$copy" "$scratch/build" "$@" || fail "the changed copy does not build"
set +e
output=$("$copy/abi/check.sh" "$copy" "$scratch/build" 2>&1)
status=$?
set -e
echo "$output"
[ "$status" -eq "$expected_status" ] ||
  fail "$case_name: abi/check.sh exited $status, not $expected_status"
grep -E -q -- "$expected" <<<"$output" || fail "$case_name: no line matches '$expected'"
if [ -n "$unexpected" ] && grep -E -- "$unexpected" <<<"$output"; then
  fail "$case_name: a line matches '$unexpected'"
fi
echo "PASSED: $case_name"
