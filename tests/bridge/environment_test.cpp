// The environment queries: over a fake platform that behaves as
// GetEnvironmentVariableA, and through the exported functions for real.

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ostream>
#include <string>

#include "bridge/Common/Code/EBUtils.h"
#include "bridge/Common/Code/detail/locator.h"
#include "fake_platform.h"
#include "process_env.h"

namespace {

using zor_ebutil_detail::g_envBuffer;
using zor_ebutil_detail::readEnvironmentVariable;
using zor_ebutil_detail::readBridgeDebug;
using zor_ebutil_detail::scanDecimal;
using zortest::FakePlatform;

TEST(GetEnv, NullOrEmptyNameGivesNullWithoutAPlatformCall) {
  FakePlatform platform;
  platform.environment[""] = "x";
  EXPECT_EQ(readEnvironmentVariable(platform, nullptr), nullptr);
  EXPECT_EQ(readEnvironmentVariable(platform, ""), nullptr);
  EXPECT_TRUE(platform.calls.empty());
}

TEST(GetEnv, ValuesUpTo2047CharactersFitThe2048ByteBuffer) {
  FakePlatform platform;
  platform.environment["FITS"] = std::string(2047, 'v');
  platform.environment["TOO_LONG"] = std::string(2048, 'w');
  char* value = readEnvironmentVariable(platform, "FITS");
  ASSERT_EQ(value, g_envBuffer);
  EXPECT_EQ(std::string(value), std::string(2047, 'v'));
  EXPECT_EQ(readEnvironmentVariable(platform, "TOO_LONG"), nullptr);
}

TEST(GetEnv, EveryCallReturnsTheSharedBufferWithTheLatestValue) {
  FakePlatform platform;
  platform.environment["A"] = "first value";
  platform.environment["B"] = "b";
  char* a = readEnvironmentVariable(platform, "A");
  char* b = readEnvironmentVariable(platform, "B");
  EXPECT_EQ(a, b);
  EXPECT_STREQ(a, "b");
}

TEST(GetEnv, AnUnsetVariableIsTheEmptyStringNotAnEarlierValue) {
  FakePlatform platform;
  platform.environment["A"] = "earlier";
  ASSERT_STREQ(readEnvironmentVariable(platform, "A"), "earlier");
  char* value = readEnvironmentVariable(platform, "UNSET");
  ASSERT_EQ(value, g_envBuffer);
  EXPECT_STREQ(value, "");
}

struct DebugCase {
  const char* value;  // nullptr: not set
  int expected;
};

void PrintTo(const DebugCase& c, std::ostream* os) {
  *os << (c.value == nullptr ? "<not set>" : "\"" + std::string(c.value) + "\"");
}

class BridgeDebug : public ::testing::TestWithParam<DebugCase> {};

TEST_P(BridgeDebug, ReadsTheVariableAsADecimalInteger) {
  FakePlatform platform;
  platform.environment["OTHER"] = "77";
  if (GetParam().value != nullptr) platform.environment["ZOR_BRIDGE_DEBUG"] = GetParam().value;
  readEnvironmentVariable(platform, "OTHER");  // leaves a number in the shared buffer
  EXPECT_EQ(readBridgeDebug(platform), GetParam().expected);
  EXPECT_TRUE(platform.asked("env ZOR_BRIDGE_DEBUG"));
}

// Blanks before the number are skipped, then one sign is allowed, and digits count up to the first
// other character: "- 5" has no digit right after its sign and "0x10" ends at the x, so both give
// 0. Values outside the range of int stop at its ends.
const DebugCase kDebugCases[] = {
    {"3", 3},
    {" 12abc", 12},
    {"-1", -1},
    {"abc", 0},
    {nullptr, 0},
    {"", 0},
    {"+8", 8},
    {"\t\n 42", 42},
    {"- 5", 0},
    {"0x10", 0},
    {"2147483647", INT_MAX},
    {"-2147483648", INT_MIN},
    {"2147483648", INT_MAX},
    {"-2147483649", INT_MIN},
    {"99999999999999999999999", INT_MAX},
    {"-99999999999999999999999", INT_MIN},
    {"000000000000000000000012", 12},
};

INSTANTIATE_TEST_SUITE_P(Values, BridgeDebug, ::testing::ValuesIn(kDebugCases));

TEST(GetEnvBridgeDebugFake, AValueThatDoesNotFitGivesZero) {
  FakePlatform platform;
  platform.environment["ZOR_BRIDGE_DEBUG"] = "5" + std::string(2047, ' ');
  EXPECT_EQ(readBridgeDebug(platform), 0);
  platform.environment["ZOR_BRIDGE_DEBUG"] = "5" + std::string(2046, ' ');
  EXPECT_EQ(readBridgeDebug(platform), 5);
}

TEST(ScanDecimal, StopsAtTheFirstNonDigitAndSaturates) {
  EXPECT_EQ(scanDecimal("17 18"), 17);
  EXPECT_EQ(scanDecimal("-0"), 0);
  EXPECT_EQ(scanDecimal("+"), 0);
  EXPECT_EQ(scanDecimal("21474836470"), INT_MAX);
  EXPECT_EQ(scanDecimal("-21474836480"), INT_MIN);
}

// ---- the exported functions, with the process environment -------------------

class ProcessEnvironment : public ::testing::Test {
protected:
  // The process environment outlives a test, so names left set would reach the next one.
  void TearDown() override {
    zortest::unsetEnv("ZOR_TEST_ENV_A");
    zortest::unsetEnv("ZOR_TEST_ENV_B");
    zortest::unsetEnv("ZOR_BRIDGE_DEBUG");
  }
};

TEST_F(ProcessEnvironment, GetEnvReadsTheProcessEnvironment) {
  zortest::setEnv("ZOR_TEST_ENV_A", "alpha");
  zortest::setEnv("ZOR_TEST_ENV_B", "beta");
  char* a = ZOR_EBUTIL_GetEnv("ZOR_TEST_ENV_A");
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a, "alpha");
  char* b = ZOR_EBUTIL_GetEnv("ZOR_TEST_ENV_B");
  EXPECT_EQ(b, a);
  EXPECT_STREQ(a, "beta");
  EXPECT_EQ(ZOR_EBUTIL_GetEnv(""), nullptr);
  EXPECT_EQ(ZOR_EBUTIL_GetEnv(nullptr), nullptr);
}

TEST_F(ProcessEnvironment, GetEnvTakes2047CharactersAndRefuses2048) {
  zortest::setEnv("ZOR_TEST_ENV_A", std::string(2047, 'x').c_str());
  char* value = ZOR_EBUTIL_GetEnv("ZOR_TEST_ENV_A");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(std::string(value), std::string(2047, 'x'));
  zortest::setEnv("ZOR_TEST_ENV_A", std::string(2048, 'x').c_str());
  EXPECT_EQ(ZOR_EBUTIL_GetEnv("ZOR_TEST_ENV_A"), nullptr);
}

TEST_F(ProcessEnvironment, UnsetAndEmptyVariablesGiveTheEmptyString) {
  zortest::setEnv("ZOR_TEST_ENV_A", "alpha");
  ASSERT_STREQ(ZOR_EBUTIL_GetEnv("ZOR_TEST_ENV_A"), "alpha");
  char* value = ZOR_EBUTIL_GetEnv("ZOR_TEST_ENV_UNSET");
  ASSERT_NE(value, nullptr);
  EXPECT_STREQ(value, "");
  // Puts text back in the buffer, which the unset read has just emptied, so the next check cannot
  // pass on an old empty string.
  zortest::setEnv("ZOR_TEST_ENV_A", "alpha");
  ZOR_EBUTIL_GetEnv("ZOR_TEST_ENV_A");
  zortest::setEnv("ZOR_TEST_ENV_B", "");
  EXPECT_STREQ(ZOR_EBUTIL_GetEnv("ZOR_TEST_ENV_B"), "");
}

TEST_F(ProcessEnvironment, BridgeDebugReadsZorBridgeDebug) {
  // 4294967296 is 2 to the 32nd: cut to 32 bits it would give 0, so this row tells saturation from
  // wrapping.
  struct {
    const char* value;
    int expected;
  } cases[] = {{"3", 3}, {" 12abc", 12}, {"-1", -1}, {"abc", 0}, {"4294967296", INT_MAX},
               {"-4294967296", INT_MIN}};
  for (const auto& c : cases) {
    zortest::setEnv("ZOR_BRIDGE_DEBUG", c.value);
    EXPECT_EQ(ZOR_EBUTIL_GetEnvBridgeDebug(), c.expected) << c.value;
  }
  zortest::setEnv("ZOR_TEST_ENV_A", "9");
  ZOR_EBUTIL_GetEnv("ZOR_TEST_ENV_A");
  zortest::unsetEnv("ZOR_BRIDGE_DEBUG");
  EXPECT_EQ(ZOR_EBUTIL_GetEnvBridgeDebug(), 0);
  zortest::setEnv("ZOR_BRIDGE_DEBUG", ("7" + std::string(2047, ' ')).c_str());
  EXPECT_EQ(ZOR_EBUTIL_GetEnvBridgeDebug(), 0);
}

}  // namespace
