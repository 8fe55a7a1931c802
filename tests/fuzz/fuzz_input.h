#ifndef ZORTEST_FUZZ_INPUT_H
#define ZORTEST_FUZZ_INPUT_H

// Reading a fuzzer's input as a sequence of small fields. Every read succeeds:
// past the end, bytes are zero and strings empty, so any input is a case.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace zortest {

class FuzzInput {
public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  bool flag() { return (byte() & 1) != 0; }
  int number(int low, int high) {  // in [low, high]
    const unsigned span = static_cast<unsigned>(high - low) + 1;
    const unsigned raw = static_cast<unsigned>(byte()) << 8 | byte();
    return low + static_cast<int>(raw % span);
  }
  // A string of up to 255 bytes, any bytes (zeros included).
  std::string text() {
    std::size_t n = byte();
    std::string out;
    while (n-- > 0 && pos_ < size_) out.push_back(static_cast<char>(data_[pos_++]));
    return out;
  }
  // Whatever is left.
  std::string rest() {
    std::string out(reinterpret_cast<const char*>(data_) + pos_, size_ - pos_);
    pos_ = size_;
    return out;
  }

private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// A broken invariant ends the run as a crash does, so that the fuzzer keeps
// the input.
[[noreturn]] inline void broken(const char* what) {
  std::fprintf(stderr, "broken invariant: %s\n", what);
  std::abort();
}

#define ZOR_FUZZ_CHECK(condition) \
  do {                            \
    if (!(condition)) ::zortest::broken(#condition); \
  } while (0)

}  // namespace zortest

#endif
