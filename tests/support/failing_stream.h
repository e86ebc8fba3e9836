// Stream buffers that go wrong at a chosen byte, for testing how code copes
// with a full disk, a truncated file or a failing device.
#ifndef RUVO_TESTS_FAILING_STREAM_H
#define RUVO_TESTS_FAILING_STREAM_H

#include <algorithm>
#include <cstddef>
#include <ios>
#include <streambuf>
#include <string>
#include <utility>

namespace ruvo_test {

// How a buffer behaves once its limit is reached.
enum class Failure {
  kStop,   // writing: accepts nothing more (short count); reading: ends
  kThrow,  // throws std::ios_base::failure, as a failing device might
};

// Accepts `limit` bytes into bytes(), then fails as `failure` says. Has no
// put area, so every write reaches xsputn/overflow at once. sync() returns
// `sync_result` (-1 models a flush that fails, e.g. a full disk).
class FailingOutBuf : public std::streambuf {
 public:
  explicit FailingOutBuf(std::size_t limit, Failure failure = Failure::kStop,
                         int sync_result = 0)
      : limit_(limit), failure_(failure), sync_result_(sync_result) {}

  const std::string& bytes() const { return bytes_; }
  int syncs() const { return syncs_; }

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const std::size_t room = limit_ - bytes_.size();
    const std::size_t take = std::min(room, static_cast<std::size_t>(n));
    bytes_.append(s, take);
    if (take < static_cast<std::size_t>(n) && failure_ == Failure::kThrow) {
      throw std::ios_base::failure("device full");
    }
    return static_cast<std::streamsize>(take);
  }

  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
      return traits_type::not_eof(c);
    }
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }

  int sync() override {
    ++syncs_;
    return sync_result_;
  }

 private:
  std::size_t limit_;
  Failure failure_;
  int sync_result_;
  int syncs_ = 0;
  std::string bytes_;
};

// Hands out the first `limit` bytes of `data`, at most `chunk` at a time,
// then ends or throws as `failure` says. Cannot seek.
class FailingInBuf : public std::streambuf {
 public:
  FailingInBuf(std::string data, std::size_t limit,
               Failure failure = Failure::kStop, std::size_t chunk = 4096)
      : data_(std::move(data)),
        limit_(std::min(limit, data_.size())),
        failure_(failure),
        chunk_(std::max<std::size_t>(chunk, 1)) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (next_ >= limit_) {
      if (failure_ == Failure::kThrow && limit_ < data_.size()) {
        throw std::ios_base::failure("device error");
      }
      return traits_type::eof();
    }
    const std::size_t n = std::min(chunk_, limit_ - next_);
    char* begin = &data_[next_];
    setg(begin, begin, begin + n);
    next_ += n;
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string data_;
  std::size_t limit_;
  Failure failure_;
  std::size_t chunk_;
  std::size_t next_ = 0;
};

}  // namespace ruvo_test

#endif  // RUVO_TESTS_FAILING_STREAM_H
