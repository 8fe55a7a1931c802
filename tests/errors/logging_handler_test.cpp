#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "capture_logger.h"
#include "errors/cJBLoggingExceptionHandler.h"
#include "jni/cJBJNI.h"
#include "jvm.h"
#include "recording_env.h"

namespace {

using zortest::CaptureLogger;
using zortest::RecordingEnv;
using Lines = std::vector<std::string>;

class LoggingHandlerTest : public zortest::JvmTest {
protected:
  void SetUp() override {
    JvmTest::SetUp();
    failures = rawFindClass("zortest/errors/Failures");
    ASSERT_NE(failures, nullptr);
  }

  // Calls the static void method `name` (or `parse` with "x") through the
  // library and returns what the logger received, less the library's own
  // exception report.
  Lines reportOf(const char* name, const char* sig = "()V", jint depth = 12) {
    CaptureLogger log;
    jmethodID m = env->GetStaticMethodID(failures, name, sig);
    EXPECT_NE(m, nullptr) << name;
    try {
      if (std::string(sig) == "(Ljava/lang/String;)I") {
        jstring x = env->NewStringUTF("x");
        cJBJNI::CallStaticIntMethod(env, failures, m, "parse", x);
      } else if (std::string(sig) == "(I)V") {
        cJBJNI::CallStaticVoidMethod(env, failures, m, "deep", depth);
      } else {
        cJBJNI::CallStaticVoidMethod(env, failures, m, name);
      }
      ADD_FAILURE() << "no exception from " << name;
    } catch (cJBExceptJavaException&) {
    }
    EXPECT_FALSE(env->ExceptionCheck());
    Lines out;
    for (const std::string& line : log.lines()) {
      if (line.rfind("EXCEPTION cJBExceptJavaException", 0) != 0) out.push_back(line);
    }
    return out;
  }

  static bool isFrame(const std::string& line) { return line.rfind("\tat ", 0) == 0; }

  jclass failures = nullptr;
};

TEST_F(LoggingHandlerTest, ReportsClassAndMessageAsJavaPrintsThemThenTheFirstFrames) {
  cJBLoggingExceptionHandler handler(env, 3);
  cJBJNI::registerExceptionHandler(&handler);
  const Lines lines = reportOf("parse", "(Ljava/lang/String;)I");
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "java.lang.NumberFormatException: For input string: \"x\"\n");
  // "\tat java.base/java.lang.NumberFormatException.forInputString(...)", as
  // Java prints a frame.
  EXPECT_EQ(lines[1].rfind("\tat ", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find("java.lang.NumberFormatException.forInputString("), std::string::npos)
      << lines[1];
  EXPECT_TRUE(isFrame(lines[2]) && isFrame(lines[3])) << lines[2] << lines[3];
  // Integer.parseInt, then Failures.parse further down: the rest is counted.
  EXPECT_EQ(lines[4].rfind("\t... ", 0), 0u) << lines[4];
  EXPECT_EQ(lines[4].substr(lines[4].size() - 6), " more\n");
  EXPECT_EQ(lines.size(), 5u);
}

TEST_F(LoggingHandlerTest, ShowsAsManyFramesAsAskedAndCountsTheRest) {
  struct Case {
    int maxFrames;
    size_t frames;
  } cases[] = {{0, 0}, {1, 1}, {5, 5}, {-3, 0}};
  for (const Case& c : cases) {
    cJBLoggingExceptionHandler handler(env, c.maxFrames);
    cJBJNI::registerExceptionHandler(&handler);
    const Lines lines = reportOf("deep", "(I)V");
    ASSERT_GE(lines.size(), 2u) << c.maxFrames;
    EXPECT_EQ(lines[0], "java.lang.IllegalArgumentException: bottom\n");
    size_t frames = 0;
    for (const std::string& line : lines) frames += isFrame(line) ? 1 : 0;
    EXPECT_EQ(frames, c.frames) << c.maxFrames;
    for (size_t i = 1; i <= c.frames; ++i) {
      EXPECT_EQ(lines[i].rfind("\tat zortest.errors.Failures.deep(Failures.java:", 0), 0u)
          << lines[i];
    }
    // Twelve frames of deep() at least; the ones not shown are counted.
    const std::string& last = lines.back();
    ASSERT_EQ(last.rfind("\t... ", 0), 0u) << last;
    EXPECT_GE(std::stoi(last.substr(5)), static_cast<int>(12 - c.frames));
  }
}

TEST_F(LoggingHandlerTest, ACauseIsNamedAndAMissingMessageLeavesTheClassAlone) {
  cJBLoggingExceptionHandler handler(env, 0);
  cJBJNI::registerExceptionHandler(&handler);
  Lines lines = reportOf("withCause");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "java.lang.RuntimeException: outer\n");
  EXPECT_EQ(lines[2], "Caused by: java.lang.IllegalStateException: inner\n");
  lines = reportOf("withoutMessage");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "java.lang.UnsupportedOperationException\n");
}

TEST_F(LoggingHandlerTest, AMessageThatThrowsLeavesTheClassAndNoPendingException) {
  cJBLoggingExceptionHandler handler(env, 0);
  cJBJNI::registerExceptionHandler(&handler);
  const Lines lines = reportOf("badMessage");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "zortest.errors.Failures$BadMessage\n");
}

TEST_F(LoggingHandlerTest, WithoutAnEnvironmentItUsesTheFailingCallsOne) {
  cJBLoggingExceptionHandler handler;  // no environment of its own
  cJBJNI::registerExceptionHandler(&handler);
  cJBJNI::init(env);
  Lines lines = reportOf("withoutMessage");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "java.lang.UnsupportedOperationException\n");
  // No default environment: the call's own serves as well.
  cJBJNI::cleanup();
  lines = reportOf("withoutMessage");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "java.lang.UnsupportedOperationException\n");
}

// A Java exception on another thread is described with that thread's own
// environment: nothing reaches the main thread's default environment (a JNIEnv
// used on the wrong thread aborts the VM under -Xcheck:jni).
TEST_F(LoggingHandlerTest, OnAWorkerThreadItUsesThatThreadsEnvironment) {
  jmethodID withoutMessage = env->GetStaticMethodID(failures, "withoutMessage", "()V");
  ASSERT_NE(withoutMessage, nullptr);
  auto shared = static_cast<jclass>(env->NewGlobalRef(failures));
  cJBLoggingExceptionHandler withoutVM;
  cJBLoggingExceptionHandler withVM(env, 0);
  for (cJBLoggingExceptionHandler* handler : {&withoutVM, &withVM}) {
    cJBJNI::registerExceptionHandler(handler);
    RecordingEnv mainThread(env);
    cJBJNI::init(mainThread.env());
    CaptureLogger log;
    bool thrown = false;
    std::thread worker([&] {
      JNIEnv* own = nullptr;
      if (zortest::vm()->AttachCurrentThread(reinterpret_cast<void**>(&own), nullptr) != JNI_OK) {
        return;
      }
      try {
        cJBJNI::CallStaticVoidMethod(own, shared, withoutMessage, "withoutMessage");
      } catch (cJBExceptJavaException&) {
        thrown = true;
      }
      zortest::vm()->DetachCurrentThread();
    });
    worker.join();
    cJBJNI::cleanup();
    EXPECT_TRUE(thrown);
    EXPECT_TRUE(mainThread.calls().empty()) << mainThread.names()[0];
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines()[0], "java.lang.UnsupportedOperationException\n");
  }
  env->DeleteGlobalRef(shared);
}

// A thread without an environment (not attached to the VM) gets the one line
// that says so, whether the handler was given a VM or not.
TEST_F(LoggingHandlerTest, OnAThreadWithoutAnEnvironmentItSaysItHasNone) {
  jclass runtime = rawFindClass("java/lang/RuntimeException");
  jmethodID init = env->GetMethodID(runtime, "<init>", "()V");
  auto throwable = static_cast<jthrowable>(env->NewGlobalRef(env->NewObject(runtime, init)));
  cJBLoggingExceptionHandler withoutVM;
  cJBLoggingExceptionHandler withVM(env, 0);
  for (cJBLoggingExceptionHandler* handler : {&withoutVM, &withVM}) {
    CaptureLogger log;
    std::thread detached([&] { handler->handleException(throwable); });
    detached.join();
    EXPECT_EQ(log.lines(), Lines{"Java exception (no JNI environment to describe it)\n"});
  }
  env->DeleteGlobalRef(throwable);
}

TEST_F(LoggingHandlerTest, MessagesReachTheLogAsStandardUtf8) {
  // The VM's modified UTF-8 would give U+1F600 as two three-byte surrogates
  // (ED A0 BD ED B8 80) and U+0000 as C0 80.
  struct Case {
    std::vector<jchar> units;
    std::string bytes;
  } cases[] = {
      {{0x61, 0xD83D, 0xDE00, 0x62}, "\x61\xF0\x9F\x98\x80\x62"},
      {{0xE9, 0x20AC}, "\xC3\xA9\xE2\x82\xAC"},
      {{0x61, 0xD800, 0x62, 0xDC00}, "\x61\xEF\xBF\xBD\x62\xEF\xBF\xBD"},
      {{0x61, 0x0000, 0x62}, "\x61\xEF\xBF\xBD\x62"},
  };
  jclass runtime = env->FindClass("java/lang/RuntimeException");
  ASSERT_NE(runtime, nullptr);
  jmethodID init = env->GetMethodID(runtime, "<init>", "(Ljava/lang/String;)V");
  ASSERT_NE(init, nullptr);
  cJBLoggingExceptionHandler handler(env, 0);
  for (const Case& c : cases) {
    jstring message = env->NewString(c.units.data(), static_cast<jsize>(c.units.size()));
    auto throwable = static_cast<jthrowable>(env->NewObject(runtime, init, message));
    ASSERT_NE(throwable, nullptr);
    CaptureLogger log;
    handler.handleException(throwable);
    EXPECT_EQ(log.lines(), Lines{"java.lang.RuntimeException: " + c.bytes + "\n"})
        << c.bytes;
    env->DeleteLocalRef(throwable);
    env->DeleteLocalRef(message);
  }
}

// Whether `bytes` is standard UTF-8 (RFC 3629) throughout.
bool isUtf8(const std::string& bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    const size_t n = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2
                   : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > bytes.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

// The class name and a long message together pass the logger's 1024 bytes:
// the line the logger writes is still whole characters, and keeps its end.
TEST_F(LoggingHandlerTest, ALongMessageGivesALineOfWholeCharacters) {
  jclass runtime = env->FindClass("java/lang/RuntimeException");
  ASSERT_NE(runtime, nullptr);
  jmethodID init = env->GetMethodID(runtime, "<init>", "(Ljava/lang/String;)V");
  const std::vector<jchar> euros(5000, 0x20AC);
  jstring message = env->NewString(euros.data(), static_cast<jsize>(euros.size()));
  auto throwable = static_cast<jthrowable>(env->NewObject(runtime, init, message));
  ASSERT_NE(throwable, nullptr);
  cJBLoggingExceptionHandler handler(env, 0);
  CaptureLogger log;
  handler.handleException(throwable);
  ASSERT_EQ(log.lines().size(), 1u);
  const std::string& line = log.lines()[0];
  EXPECT_TRUE(isUtf8(line));
  ASSERT_EQ(line.back(), '\n');
  const std::string head = "java.lang.RuntimeException: ";
  ASSERT_EQ(line.rfind(head, 0), 0u) << line.substr(0, 40);
  const std::string text = line.substr(head.size(), line.size() - head.size() - 1);
  EXPECT_EQ(text.size() % 3, 0u);
  EXPECT_GE(text.size(), 900u);  // cut near the logger's limit, not far before it
  for (size_t i = 0; i < text.size(); i += 3) ASSERT_EQ(text.substr(i, 3), "\xE2\x82\xAC") << i;
}

TEST_F(LoggingHandlerTest, HandlerFreesTheLocalReferencesItMakes) {
  // Each report runs in a small frame with room for the throwable, which the
  // exception check leaves to the caller's frame when a handler is
  // registered. A handler that left its own references (two for each of the
  // 40 stack frames it shows, the class, the strings) in the caller's frame
  // would overflow it, and -Xcheck:jni complains past the frame's capacity
  // and its margin of 32.
  cJBLoggingExceptionHandler handler(env, 40);
  cJBJNI::registerExceptionHandler(&handler);
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(env->PushLocalFrame(2), 0);
    EXPECT_GE(reportOf("deep", "(I)V", 40).size(), 41u);
    env->PopLocalFrame(nullptr);
  }
}

// ---- const access to an exception's message -------------------------------------

TEST(ExceptionMessageTest, ConstExceptionsGiveTheirMessage) {
  static_assert(std::is_same_v<decltype(std::declval<const cJBExcept&>().getErrorMessage()),
                               const char*>);
  const cJBExceptJNIFailure failure("FindClass");
  const cJBExcept& asRoot = failure;
  EXPECT_STREQ(asRoot.getErrorMessage(), "FindClass");
  EXPECT_EQ(asRoot.getErrorMessage(), const_cast<cJBExcept&>(asRoot).getErrorMessage());
  const cJBExcept empty;
  EXPECT_EQ(empty.getErrorMessage(), nullptr);
}

}  // namespace
