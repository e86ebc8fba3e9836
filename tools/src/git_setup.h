// The git settings that make tag archives reviewable and mergeable, and
// writing them into a repository.
#ifndef RUVO_TAGTOOL_GIT_SETUP_H
#define RUVO_TAGTOOL_GIT_SETUP_H

#include <string>

namespace tagtool {

// The line for .gitattributes, with its line end.
extern const char kGitAttributes[];

// The command the settings run when no other is named: the tool on the
// PATH.
extern const char kGitCommand[];

// The sections for the repository's config, with their line ends, running
// `command` (a word of the shell's command line: see gitCommandFor).
std::string gitConfig(const std::string& command);

// The command that runs the tool at `path` (--command): a path with a
// folder made absolute, quoted for the shell git runs it through. Throws
// UsageError for a path that git's config cannot carry.
std::string gitCommandFor(const std::string& path);

// Writes both into the repository that git finds from the working directory
// (GIT_DIR, a .git folder or file, a linked worktree): the line appended to
// .gitattributes at the top of its working tree unless it is there already,
// the sections put into its config in place of earlier ones of the same
// names. Nothing is written unless `command` runs from there (the textconv
// is tried on an empty file, as git would run it) and neither file is a
// symbolic link or anything but a regular file. Returns one line for each
// file, saying what was done. Throws DataError naming what is refused.
std::string applyGitSetup(const std::string& command);

}  // namespace tagtool

#endif  // RUVO_TAGTOOL_GIT_SETUP_H
