// Any bytes as the text of a registry file: the reader finds values or not,
// writes only within the buffer it is given, and what it writes is a
// terminated string; on failure it writes nothing.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bridge/Common/Code/detail/locator.h"
#include "fuzz_input.h"

namespace {

void lookUp(const std::string& text, const char* key, const char* name, int size) {
  // Exactly `size` bytes on the heap, so that the address sanitizer sees any
  // byte written past them.
  std::vector<char> buffer(static_cast<std::size_t>(size), '#');
  const bool found = zor_ebutil_detail::findRegistryFileValue(text.data(), text.size(), key, name,
                                                              buffer.data(), size);
  if (found) {
    ZOR_FUZZ_CHECK(std::memchr(buffer.data(), '\0', buffer.size()) != nullptr);
  } else {
    for (char c : buffer) ZOR_FUZZ_CHECK(c == '#');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const char* const keys[] = {"Software\\Talvox\\VYB", "Software\\Talvox\\ZOR\\6.4"};
  const char* const names[] = {"ZorDir", "InstallDir", ""};
  const int sizes[] = {1, 9, 260};
  for (const char* key : keys) {
    for (const char* name : names) {
      for (int bufferSize : sizes) lookUp(text, key, name, bufferSize);
    }
  }
  return 0;
}
