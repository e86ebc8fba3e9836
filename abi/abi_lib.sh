# The public ABI of the shared libraries as abigail-tools sees it, shared by
# check.sh, update_baseline.sh and the ABI tests (sourced, not run).
#
# An ABI is the libraries' exported functions and variables with the types
# they reach, read from the DWARF of a build with debug information. Only
# types defined in the public headers count, and the standard library's
# template instances that a library happens to export (std.abignore) are
# left out, so that internal code can change freely.

# The libraries whose ABI is kept, and the folder of the build tree that
# holds each one.
# shellcheck disable=SC2034 # used by the scripts that source this file
abi_libraries="libruvo_Tag libruvo_RTArchive"
abi_library_folder() {
  case $1 in
    libruvo_Tag) echo OvTag ;;
    libruvo_RTArchive) echo archive ;;
    *) echo "unknown library $1" >&2; return 2 ;;
  esac
}

# abi_tools_found: whether abidw and abidiff are on PATH.
abi_tools_found() {
  command -v abidw >/dev/null && command -v abidiff >/dev/null
}

# abi_library_file BUILD LIB: the shared library LIB (e.g. libruvo_Tag) of
# the build tree BUILD.
abi_library_file() {
  local folder
  folder=$(abi_library_folder "$2") || return
  if [ ! -e "$1/$folder/$2.so" ]; then
    echo "no $2.so in $1/$folder (is it a build tree of this project?)" >&2
    return 2
  fi
  echo "$1/$folder/$2.so"
}

# abi_dump SOURCE BUILD LIB OUT: writes the ABI of library LIB, built in
# BUILD from the source tree SOURCE, to OUT. The public headers are those
# of the source folders and the generated ones of the build tree: the
# folders the compiler was given, as the DWARF names them. Locations and
# paths are left out, so that the dump depends on the interface only.
abi_dump() {
  local source build file header_dirs=() dir
  source=$(realpath "$1") && build=$(realpath "$2") || return 2
  file=$(abi_library_file "$build" "$3") || return
  for dir in "$source"/{OvTag,archive,mathla}/include \
             "$build"/{OvTag,archive,abi}/include; do
    header_dirs+=(--headers-dir "$dir")
  done
  abidw "${header_dirs[@]}" --drop-private-types \
    --suppressions "$source/abi/std.abignore" --no-corpus-path \
    --no-comp-dir-path --no-show-locs --out-file "$4" "$file"
}

# abi_corpus_attribute DUMP NAME: an attribute of an ABI dump's corpus,
# e.g. soname or architecture.
abi_corpus_attribute() {
  sed -n "s/^<abi-corpus [^>]* $2='\([^']*\)'.*/\1/p" "$1"
}

# abi_build SOURCE BUILD [CMAKE_ARGUMENT...]: configures a build of only the
# two libraries, optimised and with debug information (the build the
# baseline is made from), and builds them with ABI_BUILD_JOBS jobs (2: the
# tests build several copies at once).
abi_build() {
  local source=$1 build=$2
  shift 2
  cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DRUVO_BUILD_TESTS=OFF -DRUVO_BUILD_TOOLS=OFF -DRUVO_BUILD_EXAMPLES=OFF \
    -DRUVO_BUILD_BENCHMARKS=OFF -DRUVO_BUILD_PYTHON=OFF "$@" >/dev/null &&
    cmake --build "$build" --target ruvo_Tag ruvo_RTArchive \
      -j "${ABI_BUILD_JOBS:-2}" >/dev/null
}
