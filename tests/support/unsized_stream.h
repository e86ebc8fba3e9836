// A stream that hands out its bytes a few at a time and never says how many
// are left (std::streambuf::in_avail sees only the few at hand), as a pipe
// does: a loader must not count on knowing the size.
#ifndef RUVO_TESTS_UNSIZED_STREAM_H
#define RUVO_TESTS_UNSIZED_STREAM_H

#include <algorithm>
#include <cstring>
#include <istream>
#include <streambuf>
#include <string>

namespace ruvo_test {

class UnsizedBuf : public std::streambuf {
 public:
  explicit UnsizedBuf(std::string bytes) : bytes_(std::move(bytes)) {}

 protected:
  int_type underflow() override {
    if (at_ == bytes_.size()) return traits_type::eof();
    const std::size_t n = std::min(sizeof piece_, bytes_.size() - at_);
    std::memcpy(piece_, bytes_.data() + at_, n);
    at_ += n;
    setg(piece_, piece_, piece_ + n);
    return traits_type::to_int_type(piece_[0]);
  }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
  char piece_[7];
};

// An std::istream over an UnsizedBuf of `bytes`.
class UnsizedStream : public std::istream {
 public:
  explicit UnsizedStream(std::string bytes)
      : std::istream(nullptr), buf_(std::move(bytes)) {
    rdbuf(&buf_);
  }

 private:
  UnsizedBuf buf_;
};

}  // namespace ruvo_test

#endif  // RUVO_TESTS_UNSIZED_STREAM_H
