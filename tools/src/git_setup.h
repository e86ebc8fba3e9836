// The git settings that make tag archives reviewable and mergeable, and
// writing them into a repository.
#ifndef RUVO_TAGTOOL_GIT_SETUP_H
#define RUVO_TAGTOOL_GIT_SETUP_H

#include <string>

namespace tagtool {

// The line for .gitattributes, with its line end.
extern const char kGitAttributes[];
// The sections for .git/config, with their line ends.
extern const char kGitConfig[];

// Writes both into the repository that holds the working directory: the
// line appended to .gitattributes at its top unless it is there already,
// the sections put into its config in place of earlier ones of the same
// names. Returns one line for each file, saying what was done. Throws
// DataError when there is no repository or a file cannot be written.
std::string applyGitSetup();

}  // namespace tagtool

#endif  // RUVO_TAGTOOL_GIT_SETUP_H
