// The codec against the VM itself: its UTF-8 decoder gives what
// new String(bytes, UTF_8) gives, malformed input included, and its modified
// UTF-8 is byte for byte the VM's (GetStringUTFChars, NewStringUTF).

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/detail/utf.h"
#include "jvm.h"

namespace {

using zor_ebutil_detail::Utf16;

// Runs the codec and a live VM over the same generated input and expects equal output, so the VM
// is the reference rather than a hand-written table. The fixture supplies the JNI environment, and
// its helper reads a Java string's units raw, with no text conversion that could hide a
// difference. One test decodes byte runs, broken ones included; the other takes random units
// through modified UTF-8 and back. The generators have fixed seeds, so a failing input comes up
// again on the next run.
class CodecAgainstTheVM : public zortest::JvmTest {
protected:
  // The UTF-16 units of a Java string.
  Utf16 unitsOf(jstring s) {
    Utf16 out(static_cast<std::size_t>(env->GetStringLength(s)));
    env->GetStringRegion(s, 0, static_cast<jsize>(out.size()), out.data());
    return out;
  }
};

// Bytes near every boundary of the forms, in short runs, and random ones.
std::vector<std::string> byteRuns() {
  const unsigned char edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xED, 0xEE, 0xEF,
                                 0xF0, 0xF1, 0xF4, 0xF5, 0xF7, 0xF8, 0xFF};
  std::vector<std::string> runs;
  for (unsigned char a : edges) {
    for (unsigned char b : edges) {
      runs.push_back({static_cast<char>(a), static_cast<char>(b)});
      // The 25 edge bytes give 625 pairs, and each pair adds four runs (itself and three with a
      // third byte), 2500 in all before the 3000 random ones.
      for (unsigned char c : {0x80, 0xBF, 0x41}) {
        runs.push_back({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
      }
    }
  }
  std::mt19937 random(7);
  for (int i = 0; i < 3000; ++i) {
    std::string run;
    const int length = 1 + static_cast<int>(random() % 8);
    for (int k = 0; k < length; ++k) {
      run.push_back(static_cast<char>(random() % 2 ? edges[random() % sizeof edges] : random() % 256));
    }
    runs.push_back(run);
  }
  return runs;
}

TEST_F(CodecAgainstTheVM, Utf8DecodesAsJavasDecoder) {
  jclass stringClass = rawFindClass("java/lang/String");
  jmethodID fromBytes = env->GetMethodID(stringClass, "<init>", "([BLjava/lang/String;)V");
  ASSERT_NE(fromBytes, nullptr);
  jstring utf8 = env->NewStringUTF("UTF-8");
  for (const std::string& run : byteRuns()) {
    // Each pass makes two local references, the array and the string; the pop frees them, or
    // thousands would pile up. The class and the charset name were made outside the frame and stay
    // valid.
    ASSERT_EQ(env->PushLocalFrame(4), 0);
    jbyteArray bytes = env->NewByteArray(static_cast<jsize>(run.size()));
    env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(run.size()),
                            reinterpret_cast<const jbyte*>(run.data()));
    auto decoded = static_cast<jstring>(env->NewObject(stringClass, fromBytes, bytes, utf8));
    ASSERT_NE(decoded, nullptr);
    Utf16 ours;
    zor_ebutil_detail::utf8ToUtf16(run.data(), run.size(), ours);
    EXPECT_EQ(ours, unitsOf(decoded)) << testing::PrintToString(run);
    env->PopLocalFrame(nullptr);
  }
}

TEST_F(CodecAgainstTheVM, ModifiedUtf8IsTheVMsOwn) {
  std::mt19937 random(11);
  const std::uint16_t edges[] = {0x0000, 0x0041, 0x007F, 0x0080, 0x07FF, 0x0800, 0xD7FF,
                                 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFD, 0xFFFF};
  for (int i = 0; i < 2000; ++i) {
    Utf16 units(1 + random() % 12);
    // 14 is the length of edges and must follow a change to it. Units are drawn singly, so
    // surrogates often come unpaired.
    for (std::uint16_t& u : units) u = random() % 2 ? edges[random() % 14] : random() % 0x10000;
    ASSERT_EQ(env->PushLocalFrame(4), 0);
    jstring s = env->NewString(units.data(), static_cast<jsize>(units.size()));
    const char* chars = env->GetStringUTFChars(s, nullptr);
    // The length counts bytes without the terminator, and the copy must be made before the release
    // ends the life of chars.
    const std::string vm(chars, static_cast<std::size_t>(env->GetStringUTFLength(s)));
    env->ReleaseStringUTFChars(s, chars);
    const std::string ours = zor_ebutil_detail::utf16ToModifiedUtf8(units.data(), units.size());
    EXPECT_EQ(ours, vm);
    // Back again, through the VM's reader and ours.
    Utf16 back;
    EXPECT_TRUE(zor_ebutil_detail::modifiedUtf8ToUtf16(ours.data(), ours.size(), back,
                                                       zor_ebutil_detail::Malformed::Fail));
    EXPECT_EQ(back, units);
    // NewStringUTF stops at a zero byte; the text comes through whole because U+0000 was written
    // as C0 80.
    EXPECT_EQ(unitsOf(env->NewStringUTF(ours.c_str())), units);
    env->PopLocalFrame(nullptr);
  }
}

}  // namespace
