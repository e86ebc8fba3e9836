// writeFile(): the stream the caller writes to, on a platform Destination.
#include <cstring>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <system_error>

#include "destination.h"
#include "ruvo_fileio/path.h"
#include "ruvo_fileio/write_file.h"

namespace ruvo_fileio {
namespace {

// Buffers the caller's bytes and hands them to the destination in large
// blocks. A refused block throws std::system_error carrying only the cause,
// so that a writer which wraps it (the archive does) reads well; the first
// cause is kept for writeFile() in case a writer swallows it.
class DestinationBuffer : public std::streambuf {
 public:
  explicit DestinationBuffer(detail::Destination& destination)
      : m_destination(destination) {
    setp(m_buffer, m_buffer + sizeof m_buffer);
  }

  // The first failure, or {}.
  std::error_code failure() const { return m_failure; }

 protected:
  int_type overflow(int_type ch) override {
    drain();
    if (traits_type::eq_int_type(ch, traits_type::eof()))
      return traits_type::not_eof(ch);
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    return ch;
  }

  std::streamsize xsputn(const char* data, std::streamsize size) override {
    const std::size_t count = static_cast<std::size_t>(size);
    const bool large = count >= sizeof m_buffer / 2;
    if (!large && count > static_cast<std::size_t>(epptr() - pptr())) drain();
    if (large) {
      drain();
      hand(data, count);  // large blocks (the archive's) skip the copy
    } else {
      std::memcpy(pptr(), data, count);
      pbump(static_cast<int>(count));
    }
    return size;
  }

  int sync() override {
    drain();
    return 0;
  }

 private:
  void drain() {
    const std::size_t count = static_cast<std::size_t>(pptr() - pbase());
    setp(m_buffer, m_buffer + sizeof m_buffer);
    if (count) hand(m_buffer, count);
  }

  void hand(const char* data, std::size_t count) {
    if (m_failure) throw std::system_error(m_failure);
    const std::error_code failure = m_destination.write(data, count);
    if (failure) {
      m_failure = failure;
      throw std::system_error(failure);
    }
  }

  detail::Destination& m_destination;
  std::error_code m_failure;
  char m_buffer[1 << 16];
};

// Refuses, as the system would not say, a name that can name no file: one
// holding a NUL (the system would stop reading it there and write another
// file), an empty one, and one that ends in a separator, which names a
// folder.
void checkName(const std::string& path) {
  using detail::Step;
  if (holdsNul(path))
    detail::fail(path, Step::kName,
                 std::make_error_code(std::errc::invalid_argument));
  if (path.empty())
    detail::fail(path, Step::kName,
                 std::make_error_code(std::errc::no_such_file_or_directory));
  const std::filesystem::path name = pathOf(path);
  if (name.has_filename()) return;
  std::error_code ignored;
  const std::filesystem::file_status found =
      std::filesystem::status(name.parent_path(), ignored);
  if (std::filesystem::is_directory(found))
    detail::fail(path, Step::kDirectory,
                 std::make_error_code(std::errc::is_a_directory));
  if (std::filesystem::exists(found))
    detail::fail(path, Step::kFind,
                 std::make_error_code(std::errc::not_a_directory));
  detail::fail(path, Step::kName,
               std::make_error_code(std::errc::is_a_directory));
}

}  // namespace

void writeFile(const std::string& path,
               const std::function<void(std::ostream&)>& write) {
  checkName(path);
  const std::unique_ptr<detail::Destination> destination =
      detail::openDestination(path);
  DestinationBuffer buffer(*destination);
  std::ostream stream(&buffer);
  try {
    write(stream);
  } catch (...) {
    // A writer that meets a refused write mostly throws in turn, in words
    // that cannot know the cause; the refusal is what went wrong.
    if (buffer.failure())
      detail::fail(path, detail::Step::kWrite, buffer.failure());
    throw;
  }
  try {
    stream.flush();  // the stream's own flush swallows a throw
    buffer.pubsync();
  } catch (const std::system_error&) {
    // Kept in failure(), reported below.
  }
  if (buffer.failure())
    detail::fail(path, detail::Step::kWrite, buffer.failure());
  if (!stream)
    detail::fail(path, detail::Step::kWrite,
                 std::make_error_code(std::errc::io_error));
  destination->commit();
}

}  // namespace ruvo_fileio
