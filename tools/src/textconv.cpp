#include "textconv.h"

#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <new>
#include <ostream>

#include "OvTagArray.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/escaped_dump.h"
#include "ruvo_lists/files.h"
#include "ruvo_lists/tag_archive.h"

namespace tagtool {
using namespace ruvo_lists;

namespace {

const char kLfsPointer[] = "version https://git-lfs.github.com/spec/v1\n";

void writeTags(std::ostream& out, OvTagArray& tags) {
  std::string line;
  out << kEscapedDumpHeading << '\n';
  for (int i = 0, n = tags.GetTagCount(); i < n; ++i) {
    OvTag& tag = tags[i];
    line = "Name:\t";
    appendEscaped(line, tag.GetModelName(), std::strlen(tag.GetModelName()));
    line += "\tDCS Name:\t";
    appendEscaped(line, tag.GetDCSName(), std::strlen(tag.GetDCSName()));
    line += "\tUnits:\t";
    appendEscaped(line, tag.GetUnits(), std::strlen(tag.GetUnits()));
    line += '\n';
    out << line;
  }
}

// The problem of `error` without the file name in front.
std::string problemOf(const DataError& error) {
  const std::string what = error.what();
  const std::string prefix = error.file() + ": ";
  return what.compare(0, prefix.size(), prefix) == 0
             ? what.substr(prefix.size())
             : what;
}

// The first bytes of the file (standard input was read whole by the load).
std::string firstBytes(const std::string& path, std::size_t count) {
  if (path == "-") return "";
  std::ifstream in;
  openInput(path, in);
  std::string bytes(count, '\0');
  in.read(&bytes[0], static_cast<std::streamsize>(count));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// One line for a file that no archive loads from.
std::string noteFor(const std::string& path, const std::string& problem) {
  const std::string start = firstBytes(path, 512);
  if (start.compare(0, sizeof kLfsPointer - 1, kLfsPointer) == 0) {
    // The pointer's object and size, so that a change of them shows.
    std::string note = "# a Git LFS pointer, not the archive itself:";
    std::size_t at = sizeof kLfsPointer - 1;
    while (at < start.size()) {
      std::size_t end = start.find('\n', at);
      if (end == std::string::npos) end = start.size();
      std::string field = start.substr(at, end - at);
      std::string shown;
      appendEscaped(shown, field.data(), field.size());
      note += " " + shown + ";";
      at = end + 1;
    }
    note.back() = '\n';
    return note;
  }
  if (start.empty() && path != "-")
    return "# an empty file, not a tag archive\n";
  std::string shown;
  appendEscaped(shown, problem.data(), problem.size());
  return "# not a sound tag archive: " + shown + "\n";
}

}  // namespace

void writeTextconv(std::ostream& out, const std::string& path) {
  // A file that cannot be opened is the caller's mistake, not a blob's.
  if (path != "-") {
    std::ifstream probe;
    openInput(path, probe);
  }
  std::unique_ptr<LoadedArchive> loaded;
  std::string problem;
  try {
    loaded = std::make_unique<LoadedArchive>(loadTagArchiveFile(path));
  } catch (const DataError& error) {
    problem = problemOf(error);
  } catch (const std::bad_alloc&) {
    // Not the blob's fault: said so, not called damaged.
    out << "# not enough memory to show this archive\n";
    return;
  } catch (const std::exception& error) {
    problem = error.what();
  }
  if (loaded)
    writeTags(out, loaded->tags);
  else
    out << noteFor(path, problem);
}

}  // namespace tagtool
