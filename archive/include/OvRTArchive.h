// OvRTArchive: a sequential archive of text and integer items over a
// standard stream.
//
// A storing archive is made on an std::ostream and appends items to it; a
// loading archive is made on an std::istream and reads the items back in the
// order they were stored. A file archive is an std::ofstream/std::ifstream
// opened with std::ios::binary; a memory archive is an std::ostringstream to
// store and an std::istringstream to load (an std::stringstream is both, so
// the constructor would be ambiguous). The byte format is described in
// docs/archive-format.md: a header, then each item marked with its kind;
// integers are 32-bit little-endian on every host. The header's signature
// shows whether a text-mode stream converted line ends, and a loading
// archive refuses such bytes with a message that says "text mode".
//
// Every failure throws OvRTArchiveError, whose message names the fault and
// the byte offset (counted from the first byte of the archive's header).
// After a fault in the data or the stream (end of data, damage, an I/O error)
// the archive is spent: every later operation throws the same error again.
// A misuse that reads nothing (the wrong direction, an item of another kind,
// a text too long for the caller's buffer) leaves the archive where it was.
//
// The archive buffers: a storing archive hands its bytes to the stream in
// large blocks and on Flush() or destruction; a loading archive reads ahead,
// and on destruction seeks the stream back to just past the last item read
// when the stream can seek. An archive and its stream belong to one thread
// at a time.
#ifndef OVRTARCHIVE_H
#define OVRTARCHIVE_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>

#include "ruvo_rtarchive_export.h"

// The failure of an archive operation. what() reads
// "<what went wrong> at byte <offset>".
class RUVO_RTARCHIVE_EXPORT OvRTArchiveError : public std::runtime_error {
 public:
  OvRTArchiveError(const std::string& message, std::uint64_t offset);
  ~OvRTArchiveError() override;
  // Byte offset of the fault, counted from the start of the archive.
  std::uint64_t GetOffset() const noexcept { return m_offset; }

 private:
  std::uint64_t m_offset;
};

class RUVO_RTARCHIVE_EXPORT OvRTArchive {
 public:
  // A storing archive on `out`; writes the header. `out` must outlive it.
  // Throws OvRTArchiveError when `out` is already in a failed state.
  explicit OvRTArchive(std::ostream& out);
  // A loading archive on `in`; reads and checks the header, that of today
  // or the first release's (8 bytes: "RVTA", then the version 1). `in` must
  // outlive it. Throws OvRTArchiveError on a missing or damaged header,
  // naming text mode when a text-mode stream changed it.
  explicit OvRTArchive(std::istream& in);
  // A storing archive flushes what it still holds; a failure then is kept
  // in GetLastError() (a destructor cannot throw): call Flush() to see it.
  virtual ~OvRTArchive();

  OvRTArchive(const OvRTArchive&) = delete;
  OvRTArchive& operator=(const OvRTArchive&) = delete;

  // Whether the first `size` bytes of a file or stream start as an archive:
  // with either header a loading archive reads, or with today's signature
  // as text mode damages it (which the loading archive refuses, naming text
  // mode). False for bytes too few to tell and for every start that a
  // loading archive refuses as "not an archive (bad magic)". The one rule
  // for telling an archive from other files.
  static bool StartsAsArchive(const char* bytes, std::size_t size);

  // True for a storing archive, false for a loading one.
  bool IsStoring() const;

  // Offset of the next item to store or load, counted from the first byte
  // of the header (as error offsets are).
  std::uint64_t GetPosition() const noexcept;

  // Appends the NUL-terminated `text` as the next item.
  void WriteString(const char* text);

  // Reads the next text item into `buffer` with its terminating NUL and
  // returns `buffer`. Throws, reading nothing, when the text and its NUL
  // need more than `size` bytes.
  char* ReadString(char* buffer, unsigned int size);

  // Loading: how many bytes can be read without waiting, a lower bound on
  // what is left: those read ahead, and what the stream says it holds
  // (std::streambuf::in_avail: the rest of a memory stream or, with most
  // standard libraries, of a regular file). Storing: 0.
  std::uint64_t GetBytesAvailable();

  // Appends `value` as the next item.
  OvRTArchive& operator<<(int value);

  // Reads the next integer item into `value`; on failure `value` is unchanged.
  OvRTArchive& operator>>(int& value);

  // Storing: hands every buffered byte to the stream and flushes it; throws
  // OvRTArchiveError when the stream fails (a full disk, say). Only after
  // Flush() returns has a store succeeded. Loading: does nothing.
  void Flush();

  // Whether a fault of the data or the stream has spent the archive (every
  // later call throws it again). False after a refusal that read nothing,
  // such as an item of the other kind or a text too long for its buffer.
  bool IsSpent() const noexcept;

  // The message of the last failure this archive raised; "" if none.
  const char* GetLastError() const noexcept;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

#endif  // OVRTARCHIVE_H
