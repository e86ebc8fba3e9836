/*
 * Registers the tool with git for *.tags files by editing two files of the repository around the
 * working directory. applyGitSetup finds them through findRepository, works out each new text in
 * memory and writes it back only when something has to change, so a second run in a row leaves
 * both alone. The attributes file is done before the config: if the config then cannot be written,
 * a later run finds the attributes line in place and goes on.
 */
#include "git_setup.h"

#include <filesystem>
#include <ostream>
#include <sstream>
#include <vector>

#include "ruvo_lists/errors.h"
#include "ruvo_lists/files.h"

namespace fs = std::filesystem;

namespace tagtool {
using namespace ruvo_lists;

// The name ruvo-tags ties this line to the two sections below; a change to it has to be made in
// all of them and in withoutOurSections.
const char kGitAttributes[] = "*.tags diff=ruvo-tags merge=ruvo-tags\n";
// For a merge, git replaces %O, %A and %B with files holding the common ancestor, our side and
// their side, and takes the result from %A, hence the -o %A.
const char kGitConfig[] =
    "[diff \"ruvo-tags\"]\n"
    "\ttextconv = ruvo_tagtool dump\n"
    "[merge \"ruvo-tags\"]\n"
    "\tname = tag archives, merged by key\n"
    "\tdriver = ruvo_tagtool merge %O %A %B -o %A\n";

namespace {

struct Repository {
  fs::path top;     // the working tree
  fs::path config;  // its config file
};

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The repository of the working directory: the nearest folder up that
// holds .git, a folder or (in a linked worktree) a file naming one.
Repository findRepository() {
  std::error_code ec;
  const fs::path start = fs::current_path(ec);
  // A missing .git sets `ec` as well: each test reads only the result.
  for (fs::path at = start; !at.empty(); at = at.parent_path()) {
    const fs::path git = at / ".git";
    if (fs::is_directory(git, ec)) return {at, git / "config"};
    if (fs::is_regular_file(git, ec)) {
      std::istringstream in(readInput(git.string()));
      std::string line;
      std::getline(in, line);
      if (line.compare(0, 7, "gitdir:") != 0) break;
      fs::path dir = trimmed(line.substr(7));
      if (dir.is_relative()) dir = at / dir;
      // A linked worktree keeps its config in the common folder.
      const fs::path common = dir / "commondir";
      // For example, a .git file naming /r/.git/worktrees/w, whose commondir holds ../.., leads to
      // /r/.git/worktrees/w/../../config, normalized below to /r/.git/config.
      if (fs::is_regular_file(common, ec)) {
        std::istringstream named(readInput(common.string()));
        std::string text;
        std::getline(named, text);
        fs::path shared = trimmed(text);
        dir = shared.is_relative() ? dir / shared : shared;
      }
      return {at, (dir / "config").lexically_normal()};
    }
    // The parent of a root is the root itself, so without this stop the climb would not end.
    if (at == at.root_path()) break;
  }
  throw DataError(start.string(), "is not inside a git repository");
}

std::string contentOf(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec) ? readInput(path.string()) : std::string();
}

void replaceWith(const fs::path& path, const std::string& text) {
  writeOutput(path.string(), [&text](std::ostream& out) { out << text; });
}

// `config` without the sections [diff "ruvo-tags"] and [merge "ruvo-tags"].
std::string withoutOurSections(const std::string& config) {
  std::istringstream in(config);
  std::string kept, line;
  bool ours = false;
  while (std::getline(in, line)) {
    const std::string head = trimmed(line);
    // Each header turns dropping on or off until the next one, so lines before the first header
    // are kept.
    if (!head.empty() && head[0] == '[')
      ours = head == "[diff \"ruvo-tags\"]" || head == "[merge \"ruvo-tags\"]";
    if (!ours) kept += line + "\n";
  }
  return kept;
}

}  // namespace

std::string applyGitSetup() {
  const Repository repository = findRepository();
  std::string report;

  const fs::path attributes = repository.top / ".gitattributes";
  std::string lines = contentOf(attributes);
  std::istringstream in(lines);
  std::string line;
  bool present = false;
  while (std::getline(in, line))
    if (trimmed(line) == trimmed(kGitAttributes)) present = true;
  if (present) {
    report += attributes.string() + ": already set up\n";
  } else {
    // Otherwise a last line such as "*.png binary" would run together with ours.
    if (!lines.empty() && lines.back() != '\n') lines += '\n';
    replaceWith(attributes, lines + kGitAttributes);
    report += attributes.string() + ": set up\n";
  }

  const std::string config = contentOf(repository.config);
  std::string wanted = withoutOurSections(config);
  wanted += kGitConfig;
  // Equal only when both sections already stand at the end in exactly this text; found elsewhere,
  // they are moved to the end.
  if (wanted == config) {
    report += repository.config.string() + ": already set up\n";
  } else {
    replaceWith(repository.config, wanted);
    report += repository.config.string() + ": set up\n";
  }
  return report;
}

}  // namespace tagtool
