/*
 * Runs a callable and turns the outcome into a GoogleTest result: success needs the expected
 * exception type with exactly the expected message, and a failure tells what came instead.
 */
#ifndef ZORTEST_THROWS_H
#define ZORTEST_THROWS_H

#include <gtest/gtest.h>

#include <string>

#include "errors/cJBExcept.h"

namespace zortest {

// Whether `call` throws the library exception E with the message `name`.
// Use as EXPECT_TRUE(throwsNamed<cJBExceptJavaException>([&] { ... }, "GetIntField")).
template <class E, class Call>
::testing::AssertionResult throwsNamed(Call&& call, const std::string& name) {
  // An exception that is neither E nor a cJBExcept is not caught here and reaches the caller.
  try {
    call();
  } catch (E& e) {
    const char* message = e.getErrorMessage();
    // A null message never matches, not even an empty expected name.
    if (message != nullptr && name == message) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "message \"" << (message != nullptr ? message : "<null>") << "\", expected \""
           << name << "\"";
  } catch (cJBExcept& e) {
    const char* message = e.getErrorMessage();
    return ::testing::AssertionFailure()
           << "threw " << e.getExceptionType() << " \""
           << (message != nullptr ? message : "<null>") << "\"";
  }
  return ::testing::AssertionFailure() << "nothing thrown";
}

}  // namespace zortest

#endif
