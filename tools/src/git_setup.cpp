#include "git_setup.h"

#include <filesystem>
#include <ostream>
#include <sstream>
#include <vector>

#include "ruvo_fileio/path.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/files.h"
#include "shell.h"

namespace fs = std::filesystem;

namespace tagtool {
using namespace ruvo_lists;

const char kGitAttributes[] = "*.tags diff=ruvo-tags merge=ruvo-tags\n";
const char kGitCommand[] = "ruvo_tagtool";

std::string gitConfig(const std::string& command) {
  // git's config reads a backslash as the start of an escape.
  std::string word;
  for (char c : command) {
    if (c == '\\') word += '\\';
    word += c;
  }
  return "[diff \"ruvo-tags\"]\n"
         "\ttextconv = " +
         word +
         " dump --textconv\n"
         "\tcachetextconv = true\n"
         "[merge \"ruvo-tags\"]\n"
         "\tname = tag archives, merged by key\n"
         "\tdriver = " +
         word + " merge %O %A %B -o %A\n";
}

std::string gitCommandFor(const std::string& path) {
  auto refuse = [&path](const std::string& why) {
    throw UsageError("--command \"" + path + "\" " + why);
  };
  if (path.empty()) refuse("names no program");
  for (char c : path) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F)
      refuse("holds a control character, which git's config cannot carry");
  }
  // git's config reads '\' and '"' as its own escapes, '#' and ';' as a
  // comment, and the merge driver's "%A" as a file name.
  if (path.find_first_of("\"#;%") != std::string::npos)
    refuse("holds one of \" # ; %, which git's config or driver would read");
  const fs::path program = ruvo_fileio::pathOf(path);
  std::string named = path;
  // A bare name is looked for on the PATH; one with a folder is made
  // absolute, since git runs it from the top of the working tree.
  if (program.has_parent_path() && program.is_relative())
    named = fs::absolute(program).lexically_normal().u8string();
  std::string word = shellWord(named);
  if (word.empty()) refuse("cannot be given to the shell");
  return word;
}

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

std::string firstLine(const std::string& text) {
  return trimmed(text.substr(0, text.find('\n')));
}

// The repository as git itself finds it from the working directory.
Repository findRepository() {
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  const ShellRun run = runShell(
      "git rev-parse --show-toplevel --git-path config", here.u8string());
  if (run.status == 127 || run.status == -1)
    throw DataError("git", "cannot be run, and git-setup needs it: " +
                               firstLine(run.output));
  std::vector<std::string> lines;
  std::istringstream in(run.output);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (run.status != 0 || lines.size() != 2)
    throw DataError(here.u8string(),
                    "is in no working tree of a git repository (git "
                    "rev-parse: " +
                        firstLine(run.output) + ")");
  // Relative paths are relative to the working directory.
  const fs::path top = here / ruvo_fileio::pathOf(lines[0]);
  const fs::path config = here / ruvo_fileio::pathOf(lines[1]);
  return {top.lexically_normal(), config.lexically_normal()};
}

// Refuses to write `path` unless it is a regular file or none: through a
// symbolic link (which a cloned repository may hold) it would change a file
// elsewhere, and a pipe or device would be written in place.
void refuseUnlessPlainFile(const fs::path& path, const char* what) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (ec || status.type() == fs::file_type::not_found ||
      status.type() == fs::file_type::regular)
    return;
  const std::string shown = path.u8string();
  const std::string byHand =
      "; add the lines that 'ruvo_tagtool git-setup' prints by hand";
  if (status.type() == fs::file_type::symlink)
    throw DataError(shown, std::string("is a symbolic link; git-setup writes "
                                       "no ") +
                               what +
                               " through one, which would change the file "
                               "it points at" +
                               (std::string(what) == ".gitattributes"
                                    ? " (git itself ignores such a "
                                      ".gitattributes)"
                                    : "") +
                               byHand);
  throw DataError(shown, std::string("is no regular file; git-setup writes "
                                     "no ") +
                             what + " into it" + byHand);
}

// Refuses a command that does not run from the working tree as git will
// run it: the textconv on an empty file prints its note with status 0.
void refuseUnlessRuns(const std::string& command, const fs::path& top) {
  const ShellRun run = runShell(command + " dump --textconv -", top.u8string());
  if (run.status == 0 && run.output.compare(0, 2, "# ") == 0) return;
  const std::string said = firstLine(run.output);
  throw DataError(
      "git-setup",
      "the command \"" + command + " dump --textconv\" does not run from " +
          top.u8string() + " as git would run it (" +
          (said.empty() ? "status " + std::to_string(run.status) : said) +
          "), so every 'git diff' of an archive would fail: put ruvo_tagtool "
          "on the PATH (cmake --install build/tool --prefix ~/.local, with "
          "~/.local/bin on the PATH), or name it with --command PATH");
}

std::string contentOf(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec) ? readInput(path.u8string()) : std::string();
}

void replaceWith(const fs::path& path, const std::string& text) {
  writeOutput(path.u8string(), [&text](std::ostream& out) { out << text; });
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

std::string applyGitSetup(const std::string& command) {
  const Repository repository = findRepository();
  const fs::path attributes = repository.top / ".gitattributes";
  refuseUnlessPlainFile(attributes, ".gitattributes");
  refuseUnlessPlainFile(repository.config, "config");
  refuseUnlessRuns(command, repository.top);
  std::string report;

  std::string lines = contentOf(attributes);
  std::istringstream in(lines);
  std::string line;
  bool present = false;
  while (std::getline(in, line))
    if (trimmed(line) == trimmed(kGitAttributes)) present = true;
  if (present) {
    report += attributes.u8string() + ": already set up\n";
  } else {
    if (!lines.empty() && lines.back() != '\n') lines += '\n';
    replaceWith(attributes, lines + kGitAttributes);
    report += attributes.u8string() + ": set up\n";
  }

  const std::string config = contentOf(repository.config);
  std::string wanted = withoutOurSections(config);
  wanted += gitConfig(command);
  if (wanted == config) {
    report += repository.config.u8string() + ": already set up\n";
  } else {
    replaceWith(repository.config, wanted);
    report += repository.config.u8string() + ": set up\n";
  }
  return report;
}

}  // namespace tagtool
