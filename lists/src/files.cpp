#include "ruvo_lists/files.h"

#include <cerrno>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <system_error>

#include "ruvo_fileio/path.h"
#include "ruvo_fileio/standard_output.h"
#include "ruvo_fileio/write_file.h"
#include "ruvo_lists/errors.h"
#include "ruvo_memory/huge_pages.h"

namespace fs = std::filesystem;

namespace ruvo_lists {

namespace {

// The C library leaves the cause of a failed open in errno on every
// platform we build for; the streams have no better channel for it.
std::string systemReason() {
  // Saved first, before building a string can change errno. openInput zeroes it ahead of the open,
  // so 0 here means that the open left no cause.
  const int error = errno;
  if (error == 0) return "unknown error";
  return std::generic_category().message(error);
}

void readAll(std::istream& in, const std::string& name, std::string& bytes) {
  char chunk[1 << 16];
  // The last, partly filled read sets failbit, yet its bytes count: of 70000 bytes the first read
  // takes 65536, the second fails with a gcount of 4464, and the third gives 0 and ends the loop.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
    bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
  // Reaching the end sets failbit too, so only badbit tells a failed read.
  if (in.bad()) throw DataError(name, "cannot read it: the read failed");
}

std::string readAll(std::istream& in, const std::string& name) {
  std::string bytes;
  readAll(in, name, bytes);
  return bytes;
}

void writeTo(std::ostream& out, const std::string& name,
             const std::function<void(std::ostream&)>& write) {
  try {
    write(out);
  } catch (const DataError&) {
    throw;  // a refusal of what is written, which names its own file
  } catch (const std::exception& failure) {
    throw DataError(name, std::string("cannot write it: ") + failure.what());
  }
  // Buffered bytes may fail only when they are flushed, so the stream is tested after that.
  out.flush();
  if (!out) throw DataError(name, "cannot write it: the write failed");
}

}  // namespace

std::string inputName(const std::string& path) {
  return path == "-" ? "standard input" : ruvo_fileio::shownName(path);
}

std::string outputName(const std::string& path) {
  return path == "-" ? "standard output" : ruvo_fileio::shownName(path);
}

void openInput(const std::string& path, std::ifstream& in) {
  const std::string name = ruvo_fileio::shownName(path);
  if (ruvo_fileio::holdsNul(path))
    throw DataError(name,
                    "cannot open it: the name holds a NUL byte, which no "
                    "file name can hold");
  const fs::path file = ruvo_fileio::pathOf(path);
  std::error_code ec;
  // An error counts as "no directory" here: a missing file goes on to the open, which then reports
  // the cause.
  if (fs::is_directory(file, ec))
    throw DataError(name, "cannot read it: it is a directory");
  errno = 0;
  in.open(file, std::ios::binary);
  if (!in) throw DataError(name, "cannot open it: " + systemReason());
}

std::string readInput(const std::string& path) {
  if (path == "-") return readAll(std::cin, inputName(path));
  std::ifstream in;
  openInput(path, in);
  std::string bytes;
  // Sized once: growing by doubling would touch twice the file's size.
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(ruvo_fileio::pathOf(path), ec);
  if (!ec && size < bytes.max_size())
    ruvo_memory::reserveOnHugePages(bytes, static_cast<std::size_t>(size));
  readAll(in, inputName(path), bytes);
  return bytes;
}

namespace {

// Whether writing `output` would write over `input`. Device and inode
// (file index on Windows) decide; a name that does not exist yet is no
// input's. Standard output is written in place, so one that is an input's
// file (1<>file) would overwrite it.
bool writesOver(const std::string& output, const std::string& input) {
  if (input.empty()) return false;
  if (output == "-") return ruvo_fileio::standardOutputIs(input);
  if (input == "-") return false;
  return namesOneFile(output, input);
}

}  // namespace

bool namesOneFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return a == b ||
         fs::equivalent(ruvo_fileio::pathOf(a), ruvo_fileio::pathOf(b), ec);
}

void refuseOutputOverInput(const std::string& output,
                           const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs)
    if (writesOver(output, input))
      throw DataError(outputName(output),
                      "cannot write it: it is the input " + inputName(input) +
                          ", which would be lost; give another output");
}

void writeOutput(const std::string& path,
                 const std::function<void(std::ostream&)>& write) {
  const std::string name = outputName(path);
  if (path == "-") {
    writeTo(std::cout, name, write);
    return;
  }
  try {
    ruvo_fileio::writeFile(path, [&](std::ostream& out) {
      // Translated inside the callback, so that the message carries the output's name; the outer
      // handler is left with writeFile's own FileError.
      try {
        write(out);
      } catch (const DataError&) {
        throw;
      } catch (const std::exception& failure) {
        throw DataError(name,
                        std::string("cannot write it: ") + failure.what());
      }
    });
  } catch (const ruvo_fileio::FileError& failure) {
    throw DataError(name, failure.problem());
  }
}

}  // namespace ruvo_lists
