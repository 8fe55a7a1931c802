#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jni/cJBJNI.h"
#include "jvm.h"
#include "recording_env.h"

// The delivered library, whose tracker hears no notes, makes no label for a
// string buffer; it must still make the VM calls that the label would make,
// in the same order as the library that keeps the notes (strings_tests).

namespace {

using zortest::RecordingEnv;
using Names = std::vector<std::string>;

class DeliveredStringsTest : public zortest::JvmTest {};

TEST_F(DeliveredStringsTest, BuffersMakeTheVmCallsOfTheirLabels) {
  jstring s = env->NewStringUTF("h\xC3\xA9llo");
  ASSERT_NE(s, nullptr);
  struct Case {
    const char* what;
    Names expected;
  } cases[] = {
      {"UTF-16",
       {"GetStringChars", "ExceptionCheck", "ExceptionClear", "GetStringLength",
        "ReleaseStringChars", "ExceptionCheck", "ExceptionClear"}},
      {"modified UTF-8",
       {"GetStringUTFChars", "ExceptionCheck", "ExceptionClear", "ReleaseStringUTFChars",
        "ExceptionCheck", "ExceptionClear"}},
  };
  for (const Case& c : cases) {
    RecordingEnv rec(env);
    if (std::string(c.what) == "UTF-16") {
      const jchar* chars = cJBJNI::GetStringChars(rec.env(), s, nullptr, "l");
      ASSERT_NE(chars, nullptr);
      EXPECT_EQ(chars[1], 0xE9u);
      cJBJNI::ReleaseStringChars(rec.env(), s, chars, "l");
    } else {
      const char* chars = cJBJNI::GetStringUTFChars(rec.env(), s, nullptr, "l");
      ASSERT_NE(chars, nullptr);
      EXPECT_STREQ(chars, "h\xC3\xA9llo");
      cJBJNI::ReleaseStringUTFChars(rec.env(), s, chars, "l");
    }
    EXPECT_EQ(rec.names(), c.expected) << c.what;
  }
  env->DeleteLocalRef(s);
}

}  // namespace
