// What git shows of a tag archive in diffs ('dump --textconv', the textconv
// command git-setup writes): it never fails over the archive's bytes, since
// git stops a whole 'git log -p' at one textconv that does.
#ifndef RUVO_TAGTOOL_TEXTCONV_H
#define RUVO_TAGTOOL_TEXTCONV_H

#include <iosfwd>
#include <string>

namespace tagtool {

// Writes the archive at `path` ("-": standard input) as an escaped dump
// (ruvo_lists/escaped_dump.h): the heading, then one line a tag. A file
// that is no sound archive (empty, a Git LFS pointer, damaged) is one line
// instead, beginning "# " and saying what it is; the problem, never the
// name git gave the file, so that two versions compare by their contents.
// Throws DataError only when the file cannot be opened.
void writeTextconv(std::ostream& out, const std::string& path);

}  // namespace tagtool

#endif  // RUVO_TAGTOOL_TEXTCONV_H
