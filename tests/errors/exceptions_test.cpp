#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "capture_logger.h"
#include "errors/cJBExcept.h"

namespace {

using zortest::CaptureLogger;

TEST(Exceptions, FormattedConstructionStoresAndReportsOnce) {
  CaptureLogger log;
  cJBExceptJNIFailure plain("FindClass");
  EXPECT_STREQ(plain.getErrorMessage(), "FindClass");
  // Only the leading %s is a conversion; the s after the equals sign is literal text.
  cJBExceptJNIFailure formatted("%s objectID=s NULL", "getFieldID");
  EXPECT_STREQ(formatted.getErrorMessage(), "getFieldID objectID=s NULL");
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "EXCEPTION cJBExceptJNIFailure : FindClass\n",
                             "EXCEPTION cJBExceptJNIFailure : getFieldID objectID=s NULL\n"}));
}

TEST(Exceptions, EachClassReportsAndAnswersItsOwnName) {
  CaptureLogger log;
  cJBExceptJBFatal fatal("JNI error initializing native IDs");
  cJBExceptJavaException java("CallStaticObjectMethodV");
  cJBExcept root("root %d", 7);
  cJBExcept* asRoot[] = {&fatal, &java, &root};
  const char* names[] = {"cJBExceptJBFatal", "cJBExceptJavaException", "cJBExcept"};
  for (int i = 0; i < 3; ++i) EXPECT_STREQ(asRoot[i]->getExceptionType(), names[i]);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "EXCEPTION cJBExceptJBFatal : JNI error initializing native IDs\n",
                             "EXCEPTION cJBExceptJavaException : CallStaticObjectMethodV\n",
                             "EXCEPTION cJBExcept : root 7\n"}));
}

// Catching by value would slice the object to cJBExcept, and getExceptionType would then answer
// with the root's name.
TEST(Exceptions, CaughtByReferenceToRootKeepsItsType) {
  try {
    throw cJBExceptJavaException("GetVersion");
  } catch (cJBExcept& e) {
    EXPECT_STREQ(e.getExceptionType(), "cJBExceptJavaException");
    EXPECT_STREQ(e.getErrorMessage(), "GetVersion");
  }
}

TEST(Exceptions, DefaultRootHasNullMessageAndPrintsNull) {
  CaptureLogger log;
  cJBExcept empty;
  EXPECT_EQ(empty.getErrorMessage(), nullptr);
  EXPECT_TRUE(log.lines().empty());  // default construction reports nothing
  cJBExcept copy(empty);
  EXPECT_EQ(copy.getErrorMessage(), nullptr);
  empty.printException();
  EXPECT_EQ(log.lines(), std::vector<std::string>{"EXCEPTION cJBExcept : <null>\n"});
}

TEST(Exceptions, CopiesOwnSeparateBuffersAndReportNothing) {
  cJBExceptJNIFailure original("NewObjectA");
  // Capture starts after original is built, so its construction report stays out of the final
  // empty check.
  CaptureLogger log;
  cJBExceptJNIFailure copy(original);
  ASSERT_STREQ(copy.getErrorMessage(), "NewObjectA");
  EXPECT_NE(copy.getErrorMessage(), original.getErrorMessage());

  cJBExceptJNIFailure other("Throw");
  // Drops the report from constructing other, leaving only what assignment might add.
  log.clear();
  other = original;
  EXPECT_STREQ(other.getErrorMessage(), "NewObjectA");
  EXPECT_NE(other.getErrorMessage(), original.getErrorMessage());

  // Self-assignment must keep the very same buffer, so the addresses are compared; freeing it
  // before copying would read released memory.
  const char* before = original.getErrorMessage();
  cJBExceptJNIFailure& self = original;
  original = self;
  EXPECT_EQ(original.getErrorMessage(), before);
  EXPECT_STREQ(original.getErrorMessage(), "NewObjectA");
  EXPECT_TRUE(log.lines().empty());
}

TEST(Exceptions, LongMessageIsCutInsideTheBuffer) {
  std::string longText(5000, 'x');
  cJBExcept e("%s", longText.c_str());
  ASSERT_NE(e.getErrorMessage(), nullptr);
  // A 1024-byte buffer leaves 1023 characters once the terminator is counted, so 5000 become 1023.
  EXPECT_EQ(std::string(e.getErrorMessage()), std::string(1023, 'x'));
}

// A format with nothing to format is its own message, cut alike; one with a
// conversion is still formatted.
TEST(Exceptions, FormatWithoutConversionsIsTheMessageCutAlike) {
  // Lengths 1023 and 1024 straddle the limit: the first fits whole, the second loses one
  // character. The %% case must still go through formatting, which turns it into a single percent
  // sign.
  const struct {
    std::string format;
    std::string message;
  } cases[] = {
      {"FindClass", "FindClass"},
      {"", ""},
      {std::string(1023, 'y'), std::string(1023, 'y')},
      {std::string(1024, 'y'), std::string(1023, 'y')},
      {std::string(5000, 'y'), std::string(1023, 'y')},
      {"100%% sure", "100% sure"},
  };
  for (const auto& c : cases) {
    cJBExceptJavaException e(c.format.c_str());
    ASSERT_NE(e.getErrorMessage(), nullptr);
    EXPECT_EQ(std::string(e.getErrorMessage()), c.message) << c.format.size();
  }
}

// A message cut at the limit loses a UTF-8 character that would not fit
// whole: the text before it stays UTF-8. Both ways of making a message cut
// alike.
TEST(Exceptions, ALongMessageIsCutAfterItsLastWholeCharacter) {
  std::string euros;
  for (int i = 0; i < 400; ++i) euros += "\xE2\x82\xAC";  // U+20AC, three bytes
  const struct {
    std::string text;
    size_t kept;  // bytes of `text` that remain
  } cases[] = {
      {euros.substr(0, 341 * 3), 341 * 3},  // 1023 bytes: fits whole
      {"a" + euros, 1 + 340 * 3},           // the character at 1022..1024 goes
      {"ab" + euros, 2 + 340 * 3},          // the one at 1023..1025 goes
      {"abc" + euros, 3 + 340 * 3},         // ends at 1023: fits
      {std::string(1020, 'x') + "\xF0\x9F\x98\x80", 1020},  // four bytes at 1020..1023
      {std::string(1022, 'x') + "\xFF\xFE", 1023},           // not UTF-8: cut where it falls
  };
  for (const auto& c : cases) {
    cJBExcept formatted("%s", c.text.c_str());
    cJBExceptJNIFailure plain(c.text.c_str());
    for (const cJBExcept* e : {static_cast<const cJBExcept*>(&formatted),
                               static_cast<const cJBExcept*>(&plain)}) {
      ASSERT_NE(e->getErrorMessage(), nullptr);
      EXPECT_EQ(std::string(e->getErrorMessage()), c.text.substr(0, c.kept)) << c.text.size();
    }
  }
}

// The exceptions the library throws: one of the specified classes (same
// message, type name and one report) and a std::exception.
TEST(Exceptions, TheLibrarysOwnAreAlsoStdExceptions) {
  CaptureLogger log;
  try {
    throw cJBExceptJNIFailureStd(cJBExceptStd::Detail{"no method run with descriptor ()V"},
                                 "getMethodID");
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "cJBExceptJNIFailure: getMethodID: no method run with descriptor ()V");
  }
  try {
    throw cJBExceptJBFatalStd("JNI error initializing native IDs");
  } catch (cJBExceptJBFatal& e) {
    EXPECT_STREQ(e.exceptionType(), "cJBExceptJBFatal");
    EXPECT_STREQ(dynamic_cast<std::exception&>(e).what(),
                 "cJBExceptJBFatal: JNI error initializing native IDs");
  }
  try {
    throw cJBExceptJavaExceptionStd(zor_ebutil_detail::AdoptThrowable{nullptr}, "100% CallIntMethodV");
  } catch (const cJBExcept& e) {
    // A name is text, not a format.
    EXPECT_STREQ(e.getErrorMessage(), "100% CallIntMethodV");
    EXPECT_STREQ(e.exceptionType(), "cJBExceptJavaException");
    EXPECT_STREQ(dynamic_cast<const std::exception&>(e).what(),
                 "cJBExceptJavaException: 100% CallIntMethodV");
  }
  try {
    throw cJBExceptJNIFailureStd(nullptr);
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "cJBExceptJNIFailure");
  }
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "EXCEPTION cJBExceptJNIFailure : getMethodID\n",
                             "EXCEPTION cJBExceptJBFatal : JNI error initializing native IDs\n",
                             "EXCEPTION cJBExceptJavaException : 100% CallIntMethodV\n",
                             "EXCEPTION cJBExceptJNIFailure : <null>\n"}));
}

// Copies share the detail and make their own message, which they report
// nothing for.
TEST(Exceptions, CopiesOfTheLibrarysOwnShareTheDetail) {
  cJBExceptJNIFailureStd original(cJBExceptStd::Detail{"detail"}, "GetFieldID");
  CaptureLogger log;
  cJBExceptJNIFailureStd copy(original);
  EXPECT_EQ(copy.detail(), original.detail());
  EXPECT_NE(copy.getErrorMessage(), original.getErrorMessage());
  EXPECT_STREQ(copy.what(), "cJBExceptJNIFailure: GetFieldID: detail");
  cJBExceptJNIFailure sliced = copy;  // the specified class by value
  EXPECT_STREQ(sliced.getErrorMessage(), "GetFieldID");
  EXPECT_TRUE(log.lines().empty());
}

// The library's own assign as the specified classes do, and a client that
// assigns one compiles without a warning (-Wextra's deprecated-copy, made an
// error here).
#if defined(__GNUC__)
#  pragma GCC diagnostic push
#  pragma GCC diagnostic error "-Wdeprecated-copy"
#endif
TEST(Exceptions, TheLibrarysOwnAssignLikeTheSpecifiedClasses) {
  cJBExceptJNIFailureStd failure(cJBExceptStd::Detail{"detail"}, "GetFieldID");
  cJBExceptJBFatalStd fatal("JNI error initializing native IDs");
  cJBExceptJavaExceptionStd java(zor_ebutil_detail::AdoptThrowable{nullptr}, "CallIntMethodV");
  CaptureLogger log;
  cJBExceptJNIFailureStd failureCopy("other");
  cJBExceptJBFatalStd fatalCopy("other");
  cJBExceptJavaExceptionStd javaCopy(zor_ebutil_detail::AdoptThrowable{nullptr}, "other");
  log.clear();
  failureCopy = failure;
  fatalCopy = fatal;
  javaCopy = java;
  EXPECT_STREQ(failureCopy.getErrorMessage(), "GetFieldID");
  EXPECT_NE(failureCopy.getErrorMessage(), failure.getErrorMessage());
  EXPECT_EQ(failureCopy.detail(), failure.detail());
  EXPECT_STREQ(failureCopy.what(), "cJBExceptJNIFailure: GetFieldID: detail");
  EXPECT_STREQ(fatalCopy.what(), "cJBExceptJBFatal: JNI error initializing native IDs");
  EXPECT_STREQ(javaCopy.getErrorMessage(), "CallIntMethodV");
  cJBExceptJavaExceptionStd& same = javaCopy;
  javaCopy = same;
  EXPECT_STREQ(javaCopy.what(), "cJBExceptJavaException: CallIntMethodV");
  EXPECT_TRUE(log.lines().empty());
}
#if defined(__GNUC__)
#  pragma GCC diagnostic pop
#endif

// Unlike default construction, a null format still reports, with <null> in place of the text.
TEST(Exceptions, NullFormatGivesANullMessage) {
  CaptureLogger log;
  cJBExceptJNIFailure e(nullptr);
  EXPECT_EQ(e.getErrorMessage(), nullptr);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"EXCEPTION cJBExceptJNIFailure : <null>\n"});
}

// This form compiles only while the constructor is not explicit.
TEST(Exceptions, PrintfStyleConstructorsAcceptCopyInitialisation) {
  cJBExceptJNIFailure e = "FindClass";
  EXPECT_STREQ(e.getErrorMessage(), "FindClass");
}

#if defined(__GNUC__) && !defined(_WIN32)
// Under the Itanium C++ ABI a pointer to a virtual member holds 1 + the
// byte offset of its slot; the two destructor entries come first.
template <class PointerToMember>
std::uintptr_t slotOffset(PointerToMember member) {
  std::uintptr_t raw = 0;
  // Copies just the first word of the member pointer, which is larger than one word. With 8-byte
  // pointers on x86-64, the third slot is stored as 17, giving 16.
  std::memcpy(&raw, &member, sizeof raw);
  return raw - 1;
}

TEST(Exceptions, VirtualSlotsAreTheDestructorThenTheOperation) {
  // A virtual function declared ahead of either operation would push it past this offset and fail
  // the test.
  const std::uintptr_t afterDestructor = 2 * sizeof(void*);
  EXPECT_EQ(slotOffset(&cJBExcept::getExceptionType), afterDestructor);
  EXPECT_EQ(slotOffset(&cJBExceptionHandler::handleException), afterDestructor);
}
#endif

}  // namespace
