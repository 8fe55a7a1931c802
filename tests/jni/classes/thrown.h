#ifndef ZORTEST_CLASSES_THROWN_H
#define ZORTEST_CLASSES_THROWN_H

#include <string>

#include "errors/cJBExcept.h"

namespace zortest {

// "<exception type>: <message>" of the cJBExcept that `call` throws, or
// "nothing thrown"; one string shows both the class and the message in a
// failed expectation.
template <class Call>
std::string thrown(Call&& call) {
  try {
    call();
  } catch (cJBExcept& e) {
    const char* message = e.getErrorMessage();
    return std::string(e.getExceptionType()) + ": " + (message != nullptr ? message : "<null>");
  }
  return "nothing thrown";
}

}  // namespace zortest

#endif
