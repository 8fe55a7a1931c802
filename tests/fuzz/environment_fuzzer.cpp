// Environment values from the fuzz input over a fake platform: the debug
// switch is read as strtol reads a decimal (clamped to int), the value query
// returns the value whole or null, and the shared buffer is never overrun.

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bridge/Common/Code/detail/locator.h"
#include "fake_platform.h"
#include "fuzz_input.h"

namespace {

using zor_ebutil_detail::kEnvBufferSize;

// What "%d" makes of the text, with a number beyond int clamped.
int expectedDecimal(const char* text) {
  const long value = std::strtol(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// The environment holds C strings: a value ends at its first zero byte.
std::string cString(const std::string& bytes) { return std::string(bytes.c_str()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zortest::FuzzInput in(data, size);
  const bool longValue = in.flag();
  const std::string name = cString(in.text());
  std::string value = cString(in.rest());
  // Around the buffer's size: the value may fit, just fit or not fit.
  if (longValue) value = std::string(kEnvBufferSize - 2 + value.size() % 4, '7') + value;

  ZOR_FUZZ_CHECK(zor_ebutil_detail::scanDecimal(value.c_str()) == expectedDecimal(value.c_str()));

  zortest::FakePlatform platform;
  platform.environment["ZOR_BRIDGE_DEBUG"] = value;
  const bool fits = value.size() < static_cast<std::size_t>(kEnvBufferSize);
  const int debug = zor_ebutil_detail::readBridgeDebug(platform);
  ZOR_FUZZ_CHECK(debug == (fits ? expectedDecimal(value.c_str()) : 0));

  if (!name.empty()) platform.environment[name] = value;
  const char* got = zor_ebutil_detail::readEnvironmentVariable(platform, name.c_str());
  if (name.empty() || !fits) {
    ZOR_FUZZ_CHECK(got == nullptr);
  } else {
    ZOR_FUZZ_CHECK(got == zor_ebutil_detail::g_envBuffer);
    ZOR_FUZZ_CHECK(std::strcmp(got, value.c_str()) == 0);
  }
  return 0;
}
