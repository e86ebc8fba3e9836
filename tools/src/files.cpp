#include "files.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <stdexcept>
#include <system_error>

#include "errors.h"

namespace fs = std::filesystem;

namespace tagtool {

namespace {

// The C library leaves the cause of a failed open in errno on every
// platform we build for; the streams have no better channel for it.
std::string systemReason() {
  const int error = errno;
  if (error == 0) return "unknown error";
  return std::generic_category().message(error);
}

std::string readAll(std::istream& in, const std::string& name) {
  std::string bytes;
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
    bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) throw DataError(name, "cannot read it: the read failed");
  return bytes;
}

void writeTo(std::ostream& out, const std::string& name,
             const std::function<void(std::ostream&)>& write) {
  try {
    write(out);
  } catch (const std::exception& failure) {
    throw DataError(name, std::string("cannot write it: ") + failure.what());
  }
  out.flush();
  if (!out) throw DataError(name, "cannot write it: the write failed");
}

// A name beside `target` that nothing uses yet. Random rather than
// process-based so that no platform call is needed; a clash is only retried.
fs::path unusedNameBeside(const fs::path& target) {
  static std::mt19937_64 random(
      std::random_device{}() ^
      static_cast<std::uint64_t>(
          std::chrono::steady_clock::now().time_since_epoch().count()));
  const std::string stem = "." + target.filename().string() + ".";
  for (;;) {
    char suffix[20];
    std::snprintf(suffix, sizeof suffix, "%08x.tmp",
                  static_cast<unsigned>(random() & 0xFFFFFFFFu));
    fs::path candidate = target.parent_path() / (stem + suffix);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
  }
}

// The file being written; removed again unless it was renamed over the
// target, so a failure or an exception leaves no debris.
class TemporaryFile {
 public:
  TemporaryFile(const fs::path& target, const std::string& name)
      : m_path(unusedNameBeside(target)) {
    errno = 0;
    m_stream.open(m_path, std::ios::binary | std::ios::out | std::ios::trunc);
    if (!m_stream)
      throw DataError(
          name, "cannot create a temporary file beside it: " + systemReason());
  }
  ~TemporaryFile() {
    if (m_committed) return;
    m_stream.close();
    std::error_code ignored;
    fs::remove(m_path, ignored);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  std::ostream& stream() { return m_stream; }

  void replace(const fs::path& target, const std::string& name) {
    m_stream.close();
    if (m_stream.fail())
      throw DataError(name, "cannot write it: closing the file failed");
    std::error_code ec;
    const fs::file_status old = fs::status(target, ec);
    if (fs::is_regular_file(old))
      fs::permissions(m_path, old.permissions(), ec);  // keep the old mode
    fs::rename(m_path, target, ec);
    if (ec) throw DataError(name, "cannot replace it: " + ec.message());
    m_committed = true;
  }

 private:
  fs::path m_path;
  std::ofstream m_stream;
  bool m_committed = false;
};

}  // namespace

std::string inputName(const std::string& path) {
  return path == "-" ? "standard input" : path;
}

std::string outputName(const std::string& path) {
  return path == "-" ? "standard output" : path;
}

std::string readInput(const std::string& path) {
  if (path == "-") return readAll(std::cin, inputName(path));
  std::error_code ec;
  if (fs::is_directory(path, ec))
    throw DataError(path, "cannot read it: it is a directory");
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataError(path, "cannot open it: " + systemReason());
  return readAll(in, path);
}

void writeOutput(const std::string& path,
                 const std::function<void(std::ostream&)>& write) {
  const std::string name = outputName(path);
  if (path == "-") {
    writeTo(std::cout, name, write);
    return;
  }

  // Through a link, replace the file it names rather than the link.
  fs::path target(path);
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(target, ec); ++hops) {
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }

  const fs::file_status status = fs::status(target, ec);
  if (fs::is_directory(status))
    throw DataError(name, "cannot write it: it is a directory");
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    // A device or a pipe cannot be replaced by a file: write into it.
    errno = 0;
    std::ofstream out(target, std::ios::binary | std::ios::out);
    if (!out) throw DataError(name, "cannot open it: " + systemReason());
    writeTo(out, name, write);
    return;
  }

  TemporaryFile temporary(target, name);
  writeTo(temporary.stream(), name, write);
  temporary.replace(target, name);
}

}  // namespace tagtool
