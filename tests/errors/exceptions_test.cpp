/*
 * Builds, copies, assigns and throws the exception classes, checking the stored message and the
 * line reported on construction. CaptureLogger collects those reports, so where it is created or
 * cleared decides which constructions a test sees. The last test checks virtual table positions,
 * which callers compiled separately depend on.
 */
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
