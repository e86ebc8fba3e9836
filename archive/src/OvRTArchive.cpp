// OvRTArchive: buffered item archive over a std::streambuf. The byte format
// is in docs/archive-format.md.
#include "OvRTArchive.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>

#include "text_copy.h"

// Failure paths build strings and throw; keeping them out of line keeps the
// item paths small enough to inline.
#if defined(__GNUC__)
#define RUVO_COLD __attribute__((cold, noinline))
#elif defined(_MSC_VER)
#define RUVO_COLD __declspec(noinline)
#else
#define RUVO_COLD
#endif

namespace {

static_assert(sizeof(int) == 4, "integer items are 32 bits");

constexpr std::size_t kBufferSize = 64 * 1024;
// The signature, as PNG's: a byte with the high bit set, the name, CR LF,
// Ctrl-Z and LF. Every conversion a text-mode stream makes changes it in a
// way of its own (see BadSignature), so such damage is named at the open.
constexpr char kSignature[] = "\x89RVTA\r\n\x1A\n";
constexpr std::size_t kSignatureSize = sizeof kSignature - 1;
constexpr std::size_t kNameEnd = 5;  // the high-bit byte and "RVTA"
constexpr std::size_t kHeaderSize = kSignatureSize + 4;  // then the version
// The first release's header: the bare name, then the format version 1.
// Its archives hold the same items; they load, and new ones get the
// signature above.
constexpr char kFirstReleaseHeader[] = "RVTA\x01\x00\x00\x00";
constexpr std::size_t kFirstReleaseHeaderSize = sizeof kFirstReleaseHeader - 1;
constexpr std::size_t kItemHeadSize = 5;  // kind byte + 32-bit field
constexpr std::uint32_t kMaxTextLength = 0x7FFFFFFFu;
constexpr std::uint32_t kFormatVersion = 1;
constexpr char kTextKind = 'S';
constexpr char kIntKind = 'I';

enum class Item { kText, kInt };

// Byte by byte so the result is the same on every host.
inline void PutU32(char* p, std::uint32_t v) {
  p[0] = static_cast<char>(v & 0xFFu);
  p[1] = static_cast<char>((v >> 8) & 0xFFu);
  p[2] = static_cast<char>((v >> 16) & 0xFFu);
  p[3] = static_cast<char>((v >> 24) & 0xFFu);
}

inline std::uint32_t GetU32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint32_t>(u[0]) |
         (static_cast<std::uint32_t>(u[1]) << 8) |
         (static_cast<std::uint32_t>(u[2]) << 16) |
         (static_cast<std::uint32_t>(u[3]) << 24);
}

// Two's complement decoding without relying on implementation-defined
// unsigned-to-signed conversion.
inline int ToInt(std::uint32_t u) {
  if (u <= 0x7FFFFFFFu) return static_cast<int>(u);
  return -static_cast<int>(~u) - 1;
}

const char* ItemName(Item item) {
  return item == Item::kText ? "a text item" : "an integer item";
}

// What the first bytes of a stream are, as far as they tell.
enum class Start {
  kSignature,     // the signature's first byte and name: ours, maybe damaged
  kHighBitLost,   // the signature with 89 made 09 by a 7-bit copy
  kFirstRelease,  // the first release's whole header
  kCutShort,      // fewer bytes than one of the above needs, all in place
  kNotOurs,
};

// True when the `size` bytes at `bytes` are the first bytes of `pattern`.
bool StartsWith(const char* bytes, std::size_t size, const char* pattern,
                std::size_t length) {
  return std::memcmp(bytes, pattern, std::min(size, length)) == 0;
}

// The one rule for what an archive's start is. With its first byte damaged
// the signature needs a line-end byte after the name too, since a list's
// first text may hold "RVTA" at the same place.
Start StartOf(const char* bytes, std::size_t size) {
  if (StartsWith(bytes, size, kSignature, kNameEnd)) {
    return size >= kNameEnd ? Start::kSignature : Start::kCutShort;
  }
  if (StartsWith(bytes, size, "\x09RVTA", kNameEnd)) {
    if (size <= kNameEnd) return Start::kCutShort;
    return bytes[kNameEnd] == '\r' || bytes[kNameEnd] == '\n'
               ? Start::kHighBitLost
               : Start::kNotOurs;
  }
  if (StartsWith(bytes, size, kFirstReleaseHeader, kFirstReleaseHeaderSize)) {
    return size >= kFirstReleaseHeaderSize ? Start::kFirstRelease
                                           : Start::kCutShort;
  }
  return Start::kNotOurs;
}

}  // namespace

OvRTArchiveError::OvRTArchiveError(const std::string& message,
                                   std::uint64_t offset)
    : std::runtime_error(message + " at byte " + std::to_string(offset)),
      m_offset(offset) {}

OvRTArchiveError::~OvRTArchiveError() = default;

struct OvRTArchive::Impl {
  Impl(std::ios& stream, bool is_storing)
      : ios(&stream), sb(stream.rdbuf()), storing(is_storing) {}

  // Offset of the next byte to store, or of the next unread byte.
  std::uint64_t Position() const { return base + pos; }

  // --- failures -----------------------------------------------------------

  // A fault of the data or the stream: the archive is spent.
  [[noreturn]] RUVO_COLD void Spend(const std::string& message,
                                    std::uint64_t offset) {
    spent = true;
    spent_message = message;
    spent_offset = offset;
    OvRTArchiveError error(message, offset);
    last_error = error.what();
    throw error;
  }

  [[noreturn]] RUVO_COLD void Rethrow() {
    throw OvRTArchiveError(spent_message, spent_offset);
  }

  // A misuse that consumed nothing: the archive stays usable.
  [[noreturn]] RUVO_COLD void Misuse(const std::string& message,
                                     std::uint64_t offset) {
    OvRTArchiveError error(message, offset);
    last_error = error.what();
    throw error;
  }

  [[noreturn]] RUVO_COLD void StreamFailed(const char* what,
                                           std::uint64_t offset,
                                           const char* reason) {
    // Mark the stream too, so callers who only check the stream see it.
    try {
      ios->setstate(std::ios_base::badbit);
    } catch (...) {
      // The stream's exception mask asked for a throw; ours carries more.
    }
    std::string message = what;
    if (reason && *reason) {
      message += " (";
      message += reason;
      message += ")";
    }
    Spend(message, offset);
  }

  [[noreturn]] RUVO_COLD void WrongDirection() {
    Misuse(storing ? "load call on a storing archive"
                   : "store call on a loading archive",
           Position());
  }

  [[noreturn]] RUVO_COLD void TextTooLongToStore(std::size_t length) {
    Misuse("text of " + std::to_string(length) + " bytes is too long to store",
           Position());
  }

  [[noreturn]] RUVO_COLD void EndOfData(const std::string& reading) {
    Spend("end of data while reading " + reading, base + end);
  }

  // The kind byte at pos is not `expected`.
  [[noreturn]] RUVO_COLD void BadKind(Item expected) {
    const char kind = buf[pos];
    if (kind == kTextKind || kind == kIntKind) {
      Misuse(std::string("expected ") + ItemName(expected) + ", found " +
                 ItemName(kind == kTextKind ? Item::kText : Item::kInt),
             Position());
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X",
                  static_cast<unsigned>(static_cast<unsigned char>(kind)));
    Spend(std::string("unknown item kind ") + hex, Position());
  }

  // Fewer than an item head's bytes were left after a refill.
  [[noreturn]] RUVO_COLD void ShortHead(Item expected) {
    if (end == pos) EndOfData("the kind of the next item");
    if (buf[pos] != (expected == Item::kText ? kTextKind : kIntKind)) {
      BadKind(expected);
    }
    EndOfData(expected == Item::kText ? "the length of a text item"
                                      : "an integer item");
  }

  [[noreturn]] RUVO_COLD void DamagedLength(std::uint32_t length) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX",
                  static_cast<unsigned long>(length));
    Spend(std::string("damaged text length ") + hex, Position() + 1);
  }

  [[noreturn]] RUVO_COLD void TextDoesNotFit(std::uint32_t length,
                                             unsigned int size) {
    Misuse("text of " + std::to_string(length) +
               " bytes does not fit a buffer of " + std::to_string(size) +
               " bytes",
           Position());
  }

  [[noreturn]] RUVO_COLD void TextHoldsNul(std::uint64_t offset) {
    Spend("stored text holds a NUL byte", offset);
  }

  // --- storing ------------------------------------------------------------

  // Hands the buffered bytes to the stream.
  void Drain() {
    if (pos == 0) return;
    WriteThrough(buf, pos);
    pos = 0;
  }

  // Writes straight to the stream; the buffer must be drained first.
  void WriteThrough(const char* data, std::size_t size) {
    std::streamsize written = 0;
    try {
      written = sb->sputn(data, static_cast<std::streamsize>(size));
    } catch (const std::exception& e) {
      StreamFailed("write to the stream failed", base, e.what());
    }
    if (written != static_cast<std::streamsize>(size)) {
      StreamFailed("write to the stream failed",
                   base + static_cast<std::uint64_t>(written > 0 ? written : 0),
                   nullptr);
    }
    base += size;
  }

  RUVO_COLD void WriteTextSlow(const char* text, std::uint32_t length) {
    Drain();
    char* p = buf;
    p[0] = kTextKind;
    PutU32(p + 1, length);
    if (kItemHeadSize + length <= kBufferSize) {
      std::memcpy(p + kItemHeadSize, text, length);
      pos = kItemHeadSize + length;
      return;
    }
    pos = kItemHeadSize;
    Drain();
    WriteThrough(text, length);
  }

  void Flush() {
    Drain();
    int synced = -1;
    try {
      synced = sb->pubsync();
    } catch (const std::exception& e) {
      StreamFailed("flush of the stream failed", base, e.what());
    }
    if (synced == -1) StreamFailed("flush of the stream failed", base, nullptr);
  }

  // --- loading ------------------------------------------------------------

  // Moves the unread bytes to the front and reads ahead until at least
  // `need` (<= kBufferSize) bytes are unread or the stream ends. Returns the
  // number of unread bytes.
  std::size_t Fill(std::size_t need) {
    if (pos != 0) {
      std::memmove(buf, buf + pos, end - pos);
      base += pos;
      end -= pos;
      pos = 0;
    }
    while (end < need) {
      std::streamsize got = 0;
      try {
        got = sb->sgetn(buf + end,
                        static_cast<std::streamsize>(kBufferSize - end));
      } catch (const std::exception& e) {
        StreamFailed("read from the stream failed", base + end, e.what());
      }
      if (got <= 0) break;
      end += static_cast<std::size_t>(got);
    }
    return end;
  }

  void ReadHeader() {
    const std::size_t got = Fill(kHeaderSize);
    switch (StartOf(buf, got)) {
      case Start::kFirstRelease:
        // Items follow at byte 8; offsets count from the header's first
        // byte as ever.
        pos = kFirstReleaseHeaderSize;
        return;
      case Start::kCutShort:
        EndOfData("the archive header");
      case Start::kNotOurs:
        Spend("not an archive (bad magic)", 0);
      case Start::kHighBitLost:
      case Start::kSignature:
        break;
    }
    if (got < kSignatureSize ||
        std::memcmp(buf, kSignature, kSignatureSize) != 0) {
      BadSignature(got);
    }
    if (got < kHeaderSize) EndOfData("the archive header");
    const std::uint32_t version = GetU32(buf + kSignatureSize);
    if (version != kFormatVersion) {
      Spend("unsupported archive format version " + std::to_string(version),
            kSignatureSize);
    }
    pos = kHeaderSize;
  }

  // The `got` bytes at the front of buf start as the signature does (or as
  // it does with its high bit lost) but are not the whole of it. The damage to
  // the line-end bytes says which text-mode conversion was made: LF to CR LF on
  // writing, CR LF to LF on reading (and a Windows text-mode read ends the data
  // at the Ctrl-Z).
  [[noreturn]] RUVO_COLD void BadSignature(std::size_t got) {
    const std::string found(buf, got);
    const std::string expected(kSignature, std::min(got, kSignatureSize));
    if (found[0] != kSignature[0]) {
      Spend(
          "archive copied in text mode: its first byte lost its high bit "
          "(copy the file as binary)",
          0);
    }
    const std::string line_ends = found.substr(kNameEnd);
    if (line_ends.compare(0, 3, "\r\r\n") == 0) {
      Spend(
          "archive stored in text mode: its LF bytes became CR LF (store "
          "archives through streams opened with std::ios::binary)",
          kNameEnd + 1);
    }
    if (line_ends.compare(0, 1, "\n") == 0) {
      Spend(
          "archive read in text mode: its CR LF bytes became LF (open the "
          "stream with std::ios::binary)",
          kNameEnd);
    }
    if (line_ends == "\r\n") {
      Spend(
          "archive read in text mode: the data ends at its Ctrl-Z byte "
          "(open the stream with std::ios::binary)",
          got);
    }
    if (found == expected) EndOfData("the archive header");
    std::size_t differs = kNameEnd;
    while (found[differs] == kSignature[differs]) ++differs;
    Spend(
        "archive header damaged as text mode damages it: its line-end "
        "bytes were changed (open the stream with std::ios::binary)",
        differs);
  }

  // The text's head at pos is checked; reads the payload when it is not
  // already in the buffer.
  RUVO_COLD void ReadTextSlow(char* out, std::uint32_t length) {
    const std::uint64_t text_offset = Position() + kItemHeadSize;
    pos += kItemHeadSize;
    if (length <= kBufferSize) {
      if (Fill(length) < length) {
        EndOfData("a text of " + std::to_string(length) + " bytes");
      }
      if (const void* nul = std::memchr(buf, 0, length)) {
        TextHoldsNul(text_offset + static_cast<std::uint64_t>(
                                       static_cast<const char*>(nul) - buf));
      }
      std::memcpy(out, buf, length);
      pos = length;
      return;
    }
    // Larger than the buffer: take what is buffered, then read the rest
    // straight into the caller's buffer.
    const std::size_t buffered = end - pos;
    std::memcpy(out, buf + pos, buffered);
    base += end;
    pos = end = 0;
    std::size_t have = buffered;
    while (have < length) {
      std::streamsize got = 0;
      try {
        got =
            sb->sgetn(out + have, static_cast<std::streamsize>(length - have));
      } catch (const std::exception& e) {
        StreamFailed("read from the stream failed", base, e.what());
      }
      if (got <= 0) break;
      have += static_cast<std::size_t>(got);
      base += static_cast<std::uint64_t>(got);
    }
    if (have < length) {
      EndOfData("a text of " + std::to_string(length) + " bytes");
    }
    if (const void* nul = std::memchr(out, 0, length)) {
      TextHoldsNul(text_offset + static_cast<std::uint64_t>(
                                     static_cast<const char*>(nul) - out));
    }
  }

  // ReadString with every check, in the order the faults are reported.
  RUVO_COLD char* ReadString(char* buffer, unsigned int size) {
    if (spent) Rethrow();
    if (storing) WrongDirection();
    if (buffer == nullptr) Misuse("ReadString given a null buffer", Position());
    if (size == 0) Misuse("ReadString given a buffer of size 0", Position());
    if (end - pos < kItemHeadSize && Fill(kItemHeadSize) < kItemHeadSize) {
      ShortHead(Item::kText);
    }
    const char* p = buf + pos;
    if (p[0] != kTextKind) BadKind(Item::kText);
    const std::uint32_t length = GetU32(p + 1);
    if (length > kMaxTextLength) DamagedLength(length);
    if (length >= size) TextDoesNotFit(length, size);
    if (end - pos - kItemHeadSize >= length) {
      const char* text = p + kItemHeadSize;
      if (const void* nul = std::memchr(text, 0, length)) {
        TextHoldsNul(
            Position() + kItemHeadSize +
            static_cast<std::uint64_t>(static_cast<const char*>(nul) - text));
      }
      std::memcpy(buffer, text, length);
      pos += kItemHeadSize + length;
    } else {
      ReadTextSlow(buffer, length);
    }
    buffer[length] = '\0';
    return buffer;
  }

  std::ios* ios;
  std::streambuf* sb;
  const bool storing;
  bool spent = false;
  std::string spent_message;
  std::uint64_t spent_offset = 0;
  std::string last_error;
  // Archive offset of buf[0]: for storing, the bytes already handed over.
  std::uint64_t base = 0;
  // Storing: bytes buffered. Loading: next unread byte in buf.
  std::size_t pos = 0;
  // Loading: end of the bytes read ahead into buf.
  std::size_t end = 0;
  // Left uninitialised on purpose: only bytes below pos/end are ever read.
  char buf[kBufferSize];
};

namespace {

// The stream must be usable before any Impl is made for it.
void CheckStream(const std::ios& stream) {
  if (stream.rdbuf() == nullptr) {
    throw OvRTArchiveError("the stream has no buffer", 0);
  }
  if (stream.fail()) {
    throw OvRTArchiveError("the stream is already in a failed state", 0);
  }
}

}  // namespace

OvRTArchive::OvRTArchive(std::ostream& out) {
  CheckStream(out);
  m_impl.reset(new Impl(out, true));
  Impl& a = *m_impl;
  std::memcpy(a.buf, kSignature, kSignatureSize);
  PutU32(a.buf + kSignatureSize, kFormatVersion);
  a.pos = kHeaderSize;
}

bool OvRTArchive::StartsAsArchive(const char* bytes, std::size_t size) {
  if (bytes == nullptr) return false;
  const Start start = StartOf(bytes, size);
  return start != Start::kCutShort && start != Start::kNotOurs;
}

OvRTArchive::OvRTArchive(std::istream& in) {
  CheckStream(in);
  m_impl.reset(new Impl(in, false));
  m_impl->ReadHeader();
}

OvRTArchive::~OvRTArchive() {
  Impl& a = *m_impl;
  if (a.storing) {
    if (!a.spent) {
      try {
        a.Flush();
      } catch (...) {
        // Kept in last_error by the failure path.
      }
    }
    return;
  }
  // Give back what was read ahead so a seekable stream ends up just past
  // the last item handed out.
  const std::size_t unread = a.end - a.pos;
  if (unread != 0) {
    try {
      a.sb->pubseekoff(-static_cast<std::streamoff>(unread), std::ios_base::cur,
                       std::ios_base::in);
    } catch (...) {
      // Best effort: a stream that cannot seek stays where it is.
    }
  }
}

bool OvRTArchive::IsStoring() const { return m_impl->storing; }

std::uint64_t OvRTArchive::GetPosition() const noexcept {
  return m_impl->Position();
}

void OvRTArchive::WriteString(const char* text) {
  Impl& a = *m_impl;
  if (a.spent) a.Rethrow();
  if (!a.storing) a.WrongDirection();
  if (text == nullptr) a.Misuse("WriteString given a null text", a.Position());
  const std::size_t length = std::strlen(text);
  if (length > kMaxTextLength) a.TextTooLongToStore(length);
  if (kBufferSize - a.pos < kItemHeadSize + length) {
    a.WriteTextSlow(text, static_cast<std::uint32_t>(length));
    return;
  }
  char* p = a.buf + a.pos;
  p[0] = kTextKind;
  PutU32(p + 1, static_cast<std::uint32_t>(length));
  ruvo_archive::CopyBytes(p + kItemHeadSize, text, length);
  a.pos += kItemHeadSize + length;
}

char* OvRTArchive::ReadString(char* buffer, unsigned int size) {
  Impl& a = *m_impl;
  // The common case, tested in one pass: a whole text item already read
  // ahead that fits the buffer and holds no NUL. Anything else takes the
  // full path, which checks each fault in turn.
  if (!a.spent && !a.storing && buffer != nullptr &&
      a.end - a.pos >= kItemHeadSize) {
    const char* p = a.buf + a.pos;
    const char* text = p + kItemHeadSize;
    const std::uint32_t length = GetU32(p + 1);
    if (p[0] == kTextKind && length <= kMaxTextLength && length < size &&
        a.end - a.pos - kItemHeadSize >= length &&
        std::memchr(text, 0, length) == nullptr) {
      std::memcpy(buffer, text, length);
      a.pos += kItemHeadSize + length;
      buffer[length] = '\0';
      return buffer;
    }
  }
  return a.ReadString(buffer, size);
}

std::uint64_t OvRTArchive::GetBytesAvailable() {
  Impl& a = *m_impl;
  if (a.storing || a.spent) return 0;
  std::streamsize more = 0;
  try {
    more = a.sb->in_avail();
  } catch (...) {
    // A stream that cannot say holds nothing we can count on.
  }
  return (a.end - a.pos) + static_cast<std::uint64_t>(more > 0 ? more : 0);
}

OvRTArchive& OvRTArchive::operator<<(int value) {
  Impl& a = *m_impl;
  if (a.spent) a.Rethrow();
  if (!a.storing) a.WrongDirection();
  if (kBufferSize - a.pos < kItemHeadSize) a.Drain();
  char* p = a.buf + a.pos;
  p[0] = kIntKind;
  PutU32(p + 1, static_cast<std::uint32_t>(value));
  a.pos += kItemHeadSize;
  return *this;
}

OvRTArchive& OvRTArchive::operator>>(int& value) {
  Impl& a = *m_impl;
  if (a.spent) a.Rethrow();
  if (a.storing) a.WrongDirection();
  if (a.end - a.pos < kItemHeadSize && a.Fill(kItemHeadSize) < kItemHeadSize) {
    a.ShortHead(Item::kInt);
  }
  const char* p = a.buf + a.pos;
  if (p[0] != kIntKind) a.BadKind(Item::kInt);
  value = ToInt(GetU32(p + 1));
  a.pos += kItemHeadSize;
  return *this;
}

void OvRTArchive::Flush() {
  Impl& a = *m_impl;
  if (a.spent) a.Rethrow();
  if (a.storing) a.Flush();
}

bool OvRTArchive::IsSpent() const noexcept { return m_impl->spent; }

const char* OvRTArchive::GetLastError() const noexcept {
  return m_impl->last_error.c_str();
}
