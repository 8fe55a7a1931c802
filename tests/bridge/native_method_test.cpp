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

extern "C" jobject Java_com_zor_javazor_EBUtilities_nativeQueryZORLibraryLocation(JNIEnv* env,
                                                                                  jclass clazz,
                                                                                  jstring valueName);

namespace {

namespace fs = std::filesystem;
using zortest::Fail;
using zortest::RecordingEnv;
using Names = std::vector<std::string>;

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
    std::ofstream(registry) << "Windows Registry Editor Version 5.00\n\n"
                            << "[HKEY_LOCAL_MACHINE\\Software\\Talvox\\VYB]\n"
                            << "\"Custom\"=\"" << custom_ << "\"\n";
    setenv("ZOR_EBUTIL_REGISTRY", registry.c_str(), 1);
    exeDir_ = fs::read_symlink("/proc/self/exe").parent_path().string();
    clazz_ = rawFindClass("com/zor/javazor/EBUtilities");
  }
  void TearDown() override {
    unsetenv("ZOR_EBUTIL_REGISTRY");
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    JvmTest::TearDown();
  }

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
  EXPECT_EQ(stringCalls(rec),
            (Names{"GetStringUTFChars", "NewStringUTF", "ReleaseStringUTFChars"}));
  const auto& calls = rec.calls();
  auto get = std::find_if(calls.begin(), calls.end(),
                          [](const zortest::JniCall& c) { return c.name == "GetStringUTFChars"; });
  ASSERT_NE(get, calls.end());
  EXPECT_EQ(get->args.at(0), reinterpret_cast<std::uintptr_t>(name));
  EXPECT_EQ(get->args.at(1), 0u) << "no is-copy flag";
}

TEST_F(NativeMethod, ANullNameBorrowsNothing) {
  RecordingEnv rec(env);
  jobject answer = query(rec.env(), nullptr);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(javaString(static_cast<jstring>(answer)), exeDir_);
  EXPECT_EQ(stringCalls(rec), Names{"NewStringUTF"});
}

TEST_F(NativeMethod, AnUnsetNameGivesTheEmptyString) {
  jobject answer = query(env, javaText("Unset"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(javaString(static_cast<jstring>(answer)), "");
}

TEST_F(NativeMethod, FailuresGiveNullAndTheNameIsStillGivenBack) {
  struct {
    const char* fails;
    Fail mode;
    Names calls;
  } cases[] = {
      {"GetStringUTFChars", Fail::Null, {"GetStringUTFChars"}},
      {"GetStringUTFChars", Fail::Pending, {"GetStringUTFChars"}},
      {"NewStringUTF", Fail::Null, {"GetStringUTFChars", "NewStringUTF", "ReleaseStringUTFChars"}},
      {"NewStringUTF", Fail::Pending,
       {"GetStringUTFChars", "NewStringUTF", "ReleaseStringUTFChars"}},
      {"NewStringUTF", Fail::Throw, {"GetStringUTFChars", "NewStringUTF", "ReleaseStringUTFChars"}},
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
  rec.fail("ReleaseStringUTFChars", Fail::Pending);
  jobject answer = query(rec.env(), name);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(javaString(static_cast<jstring>(answer)), exeDir_);
  EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(NativeMethod, WithCheckingSuspendedTheJavaExceptionStaysPending) {
  jstring name = javaText("Custom");
  cJBJNI::suspendExceptionChecking();
  RecordingEnv rec(env);
  rec.fail("NewStringUTF", Fail::Pending);
  EXPECT_EQ(query(rec.env(), name), nullptr);
  EXPECT_EQ(stringCalls(rec), (Names{"GetStringUTFChars", "NewStringUTF", "ReleaseStringUTFChars"}));
  EXPECT_EQ(pendingClassName(), "java.lang.RuntimeException");
  clearPending();
}

}  // namespace
