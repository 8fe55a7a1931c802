// The JNI native method called from native code with a recording function
// table: the JNI calls it makes, in order, and what it does when one fails.
// What Java receives in each situation is tested from Java.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "jni/cJBJNI.h"
#include "jvm.h"
#include "recording_env.h"

// The exported symbol is declared by hand and called as a plain C function, so a test can pass any
// JNIEnv, including one that records or fails calls, without Java taking part in the call.
extern "C" jobject Java_com_zor_javazor_EBUtilities_nativeQueryZORLibraryLocation(JNIEnv* env,
                                                                                  jclass clazz,
                                                                                  jstring valueName);

namespace {

namespace fs = std::filesystem;
using zortest::Fail;
using zortest::RecordingEnv;
using Names = std::vector<std::string>;

// Gives each test its own temporary tree and a registry file with one value, Custom. The directory
// it names exists but is empty, so the lookup does not settle on it and the expected answer is the
// directory of the running test binary, exeDir_.
class NativeMethod : public zortest::JvmTest {
protected:
  void SetUp() override {
    JvmTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "zor_native_XXXXXX").string();
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    root_ = pattern;
    custom_ = root_ + "/custom";
    fs::create_directories(custom_);
    const std::string registry = root_ + "/registry.reg";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a query reads it.
    std::ofstream(registry) << "Windows Registry Editor Version 5.00\n\n"
                            << "[HKEY_LOCAL_MACHINE\\Software\\Talvox\\VYB]\n"
                            << "\"Custom\"=\"" << custom_ << "\"\n";
    setenv("ZOR_EBUTIL_REGISTRY", registry.c_str(), 1);
    exeDir_ = fs::read_symlink("/proc/self/exe").parent_path().string();
    clazz_ = rawFindClass("com/zor/javazor/EBUtilities");
  }
  void TearDown() override {
    unsetenv("ZOR_EBUTIL_REGISTRY");
    // The error_code overload reports failure without throwing, so a directory that cannot be
    // removed does not keep the base class from its own teardown.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    JvmTest::TearDown();
  }

  // Only the method under test goes through `through`; the fixture keeps using env for its own
  // checks, so reading the answer adds nothing to the recording.
  jobject query(JNIEnv* through, jstring valueName) {
    return Java_com_zor_javazor_EBUtilities_nativeQueryZORLibraryLocation(through, clazz_,
                                                                         valueName);
  }
  jstring javaText(const char* text) { return env->NewStringUTF(text); }

  // The string calls among everything recorded.
  static Names stringCalls(const RecordingEnv& rec) {
    Names out;
    for (const std::string& name : rec.names()) {
      if (name.find("String") != std::string::npos) out.push_back(name);
    }
    return out;
  }

  std::string root_;
  std::string custom_;
  std::string exeDir_;
  jclass clazz_ = nullptr;
};

TEST_F(NativeMethod, BorrowsTheNameAnswersWithALocalStringAndGivesTheNameBack) {
  jstring name = javaText("Custom");
  RecordingEnv rec(env);
  jobject answer = query(rec.env(), name);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(javaString(static_cast<jstring>(answer)), exeDir_);
  EXPECT_EQ(env->GetObjectRefType(answer), JNILocalRefType);
  // The length for the conversion, then the wrapper's own for its label.
  EXPECT_EQ(stringCalls(rec),
            (Names{"GetStringLength", "GetStringChars", "GetStringLength", "NewString", "ReleaseStringChars"}));
  const auto& calls = rec.calls();
  auto get = std::find_if(calls.begin(), calls.end(),
                          [](const zortest::JniCall& c) { return c.name == "GetStringChars"; });
  ASSERT_NE(get, calls.end());
  EXPECT_EQ(get->args.at(0), reinterpret_cast<std::uintptr_t>(name));
  EXPECT_EQ(get->args.at(1), 0u) << "no is-copy flag";
}

// A null name selects the ZorDir value, as the text tests below show. It is not set here, yet the
// search goes on to the executable's directory, unlike a given name that is unset.
TEST_F(NativeMethod, ANullNameBorrowsNothing) {
  RecordingEnv rec(env);
  jobject answer = query(rec.env(), nullptr);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(javaString(static_cast<jstring>(answer)), exeDir_);
  EXPECT_EQ(stringCalls(rec), Names{"NewString"});
}

TEST_F(NativeMethod, AnUnsetNameGivesTheEmptyString) {
  jobject answer = query(env, javaText("Unset"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(javaString(static_cast<jstring>(answer)), "");
}

TEST_F(NativeMethod, FailuresGiveNullAndTheNameIsStillGivenBack) {
  // The release depends on whether the borrow succeeded: a failure in GetStringLength or
  // GetStringChars leaves nothing to give back, while one in NewString comes after the borrow, so
  // ReleaseStringChars must still follow it as the last string call.
  struct {
    const char* fails;
    Fail mode;
    Names calls;
  } cases[] = {
      {"GetStringLength", Fail::Pending, {"GetStringLength"}},
      {"GetStringChars", Fail::Null, {"GetStringLength", "GetStringChars"}},
      {"GetStringChars", Fail::Pending, {"GetStringLength", "GetStringChars"}},
      {"NewString", Fail::Null, {"GetStringLength", "GetStringChars", "GetStringLength", "NewString", "ReleaseStringChars"}},
      {"NewString", Fail::Pending,
       {"GetStringLength", "GetStringChars", "GetStringLength", "NewString", "ReleaseStringChars"}},
      {"NewString", Fail::Throw, {"GetStringLength", "GetStringChars", "GetStringLength", "NewString", "ReleaseStringChars"}},
  };
  for (const auto& c : cases) {
    jstring name = javaText("Custom");
    RecordingEnv rec(env);
    rec.fail(c.fails, c.mode);
    EXPECT_EQ(query(rec.env(), name), nullptr) << c.fails;
    EXPECT_EQ(stringCalls(rec), c.calls) << c.fails;
    EXPECT_FALSE(env->ExceptionCheck()) << "the wrapper's check cleared it";
    env->DeleteLocalRef(name);
  }
}

TEST_F(NativeMethod, AFailedReleaseKeepsTheAnswer) {
  jstring name = javaText("Custom");
  RecordingEnv rec(env);
  // The answer already exists when the release fails, so the failure leaves only an exception,
  // which is cleared.
  rec.fail("ReleaseStringChars", Fail::Pending);
  jobject answer = query(rec.env(), name);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(javaString(static_cast<jstring>(answer)), exeDir_);
  EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(NativeMethod, WithCheckingSuspendedTheJavaExceptionStaysPending) {
  jstring name = javaText("Custom");
  cJBJNI::suspendExceptionChecking();
  RecordingEnv rec(env);
  rec.fail("NewString", Fail::Pending);
  EXPECT_EQ(query(rec.env(), name), nullptr);
  // ReleaseStringChars is among the JNI functions that may be called while an exception is
  // pending, so the name is given back even though NewString has just left one.
  EXPECT_EQ(stringCalls(rec),
            (Names{"GetStringLength", "GetStringChars", "GetStringLength", "NewString", "ReleaseStringChars"}));
  EXPECT_EQ(pendingClassName(), "java.lang.RuntimeException");
  clearPending();
}

// Text crosses as UTF-16, converted by the platform (strict UTF-8 here), so
// characters beyond the Basic Multilingual Plane arrive whole, in both
// directions; the VM's modified UTF-8 is never mixed with the registry's.
class NativeMethodText : public NativeMethod {
protected:
  // A registry file with raw bytes (names and directories as given).
  void writeRegistry(const std::string& values) {
    // Opening the file truncates it, so the Custom value written by SetUp is gone unless a test
    // writes it again. Values land under the VYB key unless they open a key of their own; binary
    // mode keeps the bytes as given.
    std::ofstream(root_ + "/registry.reg", std::ios::binary)
        << "Windows Registry Editor Version 5.00\n\n"
        << "[HKEY_LOCAL_MACHINE\\Software\\Talvox\\VYB]\n" << values;
  }
  jstring utf16(const std::u16string& text) {
    std::vector<jchar> units(text.begin(), text.end());
    return env->NewString(units.data(), static_cast<jsize>(units.size()));
  }
  std::u16string utf16Of(jobject answer) {
    auto s = static_cast<jstring>(answer);
    const jsize n = env->GetStringLength(s);
    std::u16string out(static_cast<std::size_t>(n), u'\0');
    std::vector<jchar> units(static_cast<std::size_t>(n) + 1);
    env->GetStringRegion(s, 0, n, units.data());
    for (jsize i = 0; i < n; ++i) out[static_cast<std::size_t>(i)] = units[static_cast<std::size_t>(i)];
    return out;
  }
};

TEST_F(NativeMethodText, ADirectoryBeyondTheBmpReachesJavaWhole) {
  // The literal is split before the d because a hex escape takes in as many hex digits as follow,
  // and d is one.
  const std::string dir = root_ + "/pr\xF0\x9F\x98\x80" "d";  // U+1F600 in UTF-8
  fs::create_directories(dir);
  // A zor.dll in the directory is what confirms it; custom_ has none and is passed over. The
  // answer then carries a closing slash that the registry value lacks.
  std::ofstream(dir + "/zor.dll") << "x";
  writeRegistry("\"ZorDir\"=\"" + dir + "\"\n");
  jobject answer = query(env, nullptr);
  ASSERT_NE(answer, nullptr);
  std::u16string expected(root_.begin(), root_.end());
  expected += u"/pr\U0001F600d/";
  EXPECT_EQ(utf16Of(answer), expected);
}

TEST_F(NativeMethodText, AValueNameBeyondTheBmpMatches) {
  writeRegistry("\"Z\xF0\x9F\x98\x80r\"=\"" + custom_ + "\"\n");
  // Unconfirmed, so the answer is the executable's directory that follows it;
  // a name that matched nothing would give the empty string.
  jobject answer = query(env, utf16(u"Z\U0001F600r"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(javaString(static_cast<jstring>(answer)), exeDir_);
}

TEST_F(NativeMethodText, ANameWithALoneSurrogateMatchesNothing) {
  // The bytes a lone surrogate would become in modified UTF-8 (or CESU-8).
  writeRegistry("\"Z\xED\xA0\xBDr\"=\"" + custom_ + "\"\n\"Z?r\"=\"" + custom_ + "\"\n");
  // 0xD83D is only the first half of a surrogate pair. The registry offers both names a loose
  // conversion could yield, the three encoded bytes and a question mark, and neither may match.
  jobject answer = query(env, utf16(std::u16string(u"Z") + char16_t(0xD83D) + u"r"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(javaString(static_cast<jstring>(answer)), "");
}

TEST_F(NativeMethodText, ANameHoldingUPlus0000MatchesNothing) {
  writeRegistry("\"Custom\"=\"" + custom_ + "\"\n");
  // Cut at its zero, this name would read Custom and match. The second query, without the zero,
  // shows that the value can be found, so the empty answer comes from the name alone.
  jobject answer = query(env, utf16(std::u16string(u"Custom") + u'\0' + u"x"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(javaString(static_cast<jstring>(answer)), "");
  answer = query(env, utf16(u"Custom"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(javaString(static_cast<jstring>(answer)), exeDir_);
}

// The installation's bin directory is the last candidate for a value name
// that is not set; its bytes come from the registry and the file system.
TEST_F(NativeMethodText, ADirectoryThatIsNotUtf8IsNoAnswer) {
  // The rejected sequences are a byte that cannot start a character, an overlong zero, an encoded
  // surrogate, a character cut short, an overlong four-byte form of U+20AC, and U+110000, one past
  // the last code point.
  struct Case {
    const char* bytes;
    const char16_t* text;  // null: not UTF-8
  } cases[] = {{"\xC3\xA9", u"\u00E9"},   {"\xF0\x9F\x98\x80", u"\U0001F600"},
               {"\xFF", nullptr},         {"\xC0\x80", nullptr},
               {"\xED\xA0\xBD", nullptr}, {"\xE2\x82", nullptr},
               {"\xF0\x82\x82\xAC", nullptr}, {"\xF4\x90\x80\x80", nullptr}};
  for (const Case& c : cases) {
    const std::string install = root_ + "/i" + c.bytes + "/";
    const std::string bin = install + "ZOR64/bin/bin.x86_64/";
    // Linux file names may hold any byte but the slash and zero, so the invalid names can be
    // created as real directories.
    fs::create_directories(bin);
    std::ofstream(bin + "zorde.exe") << "x";
    // The text opens with its own key line, so InstallDir falls under the 6.4 key and the VYB key
    // stays without values, which sends the search on to the installation.
    writeRegistry("\n[HKEY_LOCAL_MACHINE\\Software\\Talvox\\ZOR\\6.4]\n\"InstallDir\"=\"" +
                  install + "\"\n");
    jobject answer = query(env, javaText("Unset"));
    if (c.text != nullptr) {
      ASSERT_NE(answer, nullptr) << bin;
      std::u16string expected(root_.begin(), root_.end());
      expected += u"/i" + std::u16string(c.text) + u"/ZOR64/bin/bin.x86_64/";
      EXPECT_EQ(utf16Of(answer), expected);
    } else {
      EXPECT_EQ(answer, nullptr) << bin;
    }
    EXPECT_FALSE(env->ExceptionCheck());
  }
}

}  // namespace
