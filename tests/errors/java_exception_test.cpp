// The exceptions the library throws, against the real VM: each family is
// also a std::exception whose what() tells type, message and what failed;
// a Java exception carries its throwable, readable from C++ and the same
// object on every thread and in every copy, with no handler registered.

#include <gtest/gtest.h>

#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "jni/cJBRefs.h"
#include "jvm.h"

namespace {

class LibraryExceptions : public zortest::JvmTest {
protected:
  int parse(const char* text) { return zortest::parseIntThroughWrappers(env, text); }

  // What `call` throws, caught as std::exception: its what(), or a note.
  template <class Call>
  static std::string whatOf(Call call) {
    try {
      call();
    } catch (const std::exception& e) {
      return e.what();
    } catch (...) {
      return "not a std::exception";
    }
    return "nothing thrown";
  }
};

// Each family that the library throws, caught as std::exception.
TEST_F(LibraryExceptions, EachFamilyIsAStdExceptionWhoseWhatTellsTypeMessageAndDetail) {
  cJBLocalRef<jclass> thread(env, cJBJNI::FindClass(env, "java.lang.Thread", cJBJNI::LOCAL_REF, "t"));
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* expected;
  } cases[] = {
      {"a missing method", [&] { cJBJNI::GetMethodID(env, thread.get(), "nothing", "(I)V"); },
       "cJBExceptJNIFailure: getMethodID: no method nothing with descriptor (I)V"},
      {"a missing static method",
       [&] { cJBJNI::GetStaticMethodID(env, thread.get(), "run", "()V"); },
       "cJBExceptJNIFailure: getMethodID: no static method run with descriptor ()V"},
      {"a missing field", [&] { cJBJNI::GetFieldID(env, thread.get(), "count", "J"); },
       "cJBExceptJNIFailure: getFieldID objectID=s NULL: no field count with descriptor J"},
      {"a refused argument", [&] { cJBJNI::GetObjectClass(env, nullptr, cJBJNI::LOCAL_REF, "x"); },
       "cJBExceptJNIFailure: GetObjectClass"},
      {"a Java exception", [&] { parse("x"); },
       "cJBExceptJavaException: CallStaticIntMethodV: java.lang.NumberFormatException: For input "
       "string: \"x\""},
      {"a Java exception without a message",
       [&] { cJBJNI::FindClass(env, "no.such.Klass", cJBJNI::LOCAL_REF, "k"); },
       "cJBExceptJavaException: FindClass: java.lang.NoClassDefFoundError: no/such/Klass"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(whatOf(c.call), c.expected) << c.what;
    EXPECT_FALSE(env->ExceptionCheck()) << c.what;
  }
}

// The message stays the wrapper's name; what a lookup looked for is the
// detail beside it.
TEST_F(LibraryExceptions, AFailedLookupKeepsItsNameAsMessageAndTellsWhatItLookedFor) {
  cJBLocalRef<jclass> thread(env, cJBJNI::FindClass(env, "java.lang.Thread", cJBJNI::LOCAL_REF, "t"));
  try {
    cJBJNI::GetMethodID(env, thread.get(), "run", "(Ljava/lang/String;)V");
    FAIL() << "nothing thrown";
  } catch (const cJBExceptJNIFailure& e) {
    EXPECT_STREQ(e.getErrorMessage(), "getMethodID");
    EXPECT_STREQ(e.exceptionType(), "cJBExceptJNIFailure");
    const auto* readable = dynamic_cast<const cJBExceptStd*>(&e);
    ASSERT_NE(readable, nullptr);
    EXPECT_STREQ(readable->detail(), "no method run with descriptor (Ljava/lang/String;)V");
  }
}

TEST_F(LibraryExceptions, AJavaExceptionIsReadableFromCpp) {
  try {
    parse("x");
    FAIL() << "nothing thrown";
  } catch (const cJBExceptJavaException& e) {
    EXPECT_STREQ(e.exceptionType(), "cJBExceptJavaException");
    EXPECT_STREQ(e.getErrorMessage(), "CallStaticIntMethodV");
    EXPECT_EQ(e.javaClassName(), "java.lang.NumberFormatException");
    EXPECT_EQ(e.javaMessage(), "For input string: \"x\"");
    const std::string trace = e.javaStackTrace();
    EXPECT_EQ(trace.rfind("java.lang.NumberFormatException: For input string: \"x\"\n", 0), 0u)
        << trace;
    EXPECT_NE(trace.find("\tat java.base/java.lang.Integer.parseInt("), std::string::npos) << trace;
    ASSERT_NE(e.throwable(), nullptr);
    EXPECT_EQ(env->GetObjectRefType(e.throwable()), JNIGlobalRefType);
    jclass nfe = rawFindClass("java/lang/NumberFormatException");
    EXPECT_TRUE(env->IsInstanceOf(e.throwable(), nfe));
    env->DeleteLocalRef(nfe);
  }
  EXPECT_FALSE(env->ExceptionCheck());
}

// Text beyond ASCII and the BMP comes across as standard UTF-8.
TEST_F(LibraryExceptions, JavaTextComesAcrossAsStandardUtf8) {
  try {
    parse("\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80");
    FAIL() << "nothing thrown";
  } catch (const cJBExceptJavaException& e) {
    EXPECT_EQ(e.javaMessage(), "For input string: \"\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80\"");
  }
}

// An exception a client makes with a format only carries no Java exception.
TEST_F(LibraryExceptions, AClientsOwnJavaExceptionCarriesNone) {
  cJBExceptJavaException plain("mine");
  EXPECT_EQ(plain.throwable(), nullptr);
  EXPECT_EQ(plain.javaClassName(), "");
  EXPECT_EQ(plain.javaMessage(), "");
  EXPECT_EQ(plain.javaStackTrace(), "");
}

// The same Java object in every copy, on the thread it was caught on and on
// another it was carried to; deleted with the last copy, also on a thread
// that is not attached. No handler is registered.
TEST_F(LibraryExceptions, ACaughtJavaExceptionIsTheSameObjectInCopiesAndOnOtherThreads) {
  ASSERT_EQ(cJBJNI::getExceptionHandler(), nullptr);
  std::exception_ptr carried;
  jthrowable original = nullptr;
  try {
    parse("x");
  } catch (const cJBExceptJavaException& e) {
    original = e.throwable();
    carried = std::current_exception();
    cJBExceptJavaException sliced = e;  // the specified class by value: the message only
    EXPECT_STREQ(sliced.getErrorMessage(), "CallStaticIntMethodV");
  }
  ASSERT_NE(original, nullptr);
  cJBGlobalRef<jthrowable> expected(env, original);
  std::string seenOnWorker;
  bool sameOnWorker = false;
  std::thread worker([&] {
    cJBThreadScope scope("worker");
    try {
      std::rethrow_exception(carried);
    } catch (const cJBExceptJavaException& e) {
      // A copy of the library's exception, as a catch by value makes it.
      cJBExceptJavaExceptionStd copy = dynamic_cast<const cJBExceptJavaExceptionStd&>(e);
      sameOnWorker = scope.env()->IsSameObject(copy.throwable(), expected.get()) == JNI_TRUE;
      seenOnWorker = copy.javaClassName();
    }
  });
  worker.join();
  EXPECT_TRUE(sameOnWorker);
  EXPECT_EQ(seenOnWorker, "java.lang.NumberFormatException");
  // The last owner goes on a thread the VM does not know.
  std::thread([&] { carried = nullptr; }).join();
  EXPECT_FALSE(env->ExceptionCheck());
}

// Runs `read` on the Java exception of parse("x") while another Java
// exception, raised on purpose for the Java caller, is pending (the VM takes
// no call but the exception functions then; -Xcheck:jni tells); answers
// whether that one is still the one pending afterwards.
template <class Read>
bool readWhileAnotherIsPending(JNIEnv* env, Read read) {
  jclass ise = env->FindClass("java/lang/IllegalStateException");
  bool same = false;
  try {
    zortest::parseIntThroughWrappers(env, "x");
  } catch (const cJBExceptJavaException& e) {
    if (ise != nullptr && env->ThrowNew(ise, "raised for the caller") == 0) {
      jthrowable raised = env->ExceptionOccurred();
      read(e);
      jthrowable pending = env->ExceptionOccurred();
      env->ExceptionClear();
      same = env->IsSameObject(pending, raised);
    }
  }
  env->DeleteLocalRef(ise);
  return same;
}

// Copies made then carry the same Java exception.
TEST_F(LibraryExceptions, ACopyMadeWhileAJavaExceptionIsPendingLeavesThatOnePending) {
  std::optional<cJBExceptJavaExceptionStd> copy, again, retold;
  EXPECT_TRUE(readWhileAnotherIsPending(env, [&](const cJBExceptJavaException& e) {
    copy.emplace(dynamic_cast<const cJBExceptJavaExceptionStd&>(e));
    again.emplace(*copy);
    retold.emplace(e, "%s again", e.getErrorMessage());
  }));
  ASSERT_TRUE(copy && again && retold);
  ASSERT_NE(copy->throwable(), nullptr);
  EXPECT_EQ(copy->javaClassName(), "java.lang.NumberFormatException");
  EXPECT_TRUE(env->IsSameObject(again->throwable(), copy->throwable()));
  EXPECT_TRUE(env->IsSameObject(retold->throwable(), copy->throwable()));
}

// Read then, the Java exception is told all the same (what() is made once,
// for every copy).
TEST_F(LibraryExceptions, AJavaExceptionReadWhileAnotherIsPendingIsToldWhole) {
  EXPECT_TRUE(readWhileAnotherIsPending(env, [](const cJBExceptJavaException& e) {
    EXPECT_STREQ(dynamic_cast<const std::exception&>(e).what(),
                 "cJBExceptJavaException: CallStaticIntMethodV: java.lang.NumberFormatException: "
                 "For input string: \"x\"");
    EXPECT_EQ(e.javaClassName(), "java.lang.NumberFormatException");
    EXPECT_EQ(e.javaMessage(), "For input string: \"x\"");
    EXPECT_EQ(e.javaStackTrace().rfind("java.lang.NumberFormatException: ", 0), 0u);
  }));
}

// Told again in other words (as the typed layer does), the exception stays
// the same Java object.
TEST_F(LibraryExceptions, AJavaExceptionToldAgainStaysTheSameObject) {
  try {
    try {
      parse("x");
    } catch (const cJBExceptJavaException& e) {
      throw cJBExceptJavaExceptionStd(e, "%s failed for %s", e.getErrorMessage(), "parse");
    }
  } catch (const cJBExceptJavaException& e) {
    EXPECT_STREQ(e.getErrorMessage(), "CallStaticIntMethodV failed for parse");
    EXPECT_EQ(e.javaClassName(), "java.lang.NumberFormatException");
  }
}

}  // namespace
