#include "errors/cJBExcept.h"

#include <cstdio>
#include <cstring>

#include "errors/detail/bridge_memory.h"
#include "errors/report.h"

namespace {

const char* orNull(const char* text) { return text != nullptr ? text : "<null>"; }

// A bridge-memory copy of the first `length` bytes of `text` with a
// terminator, or null after a failed allocation.
char* copyMessage(const char* text, size_t length) {
  char* copy = zor_ebutil_detail::allocateBridgeMemory(static_cast<int>(length + 1));
  if (copy == nullptr) return nullptr;
  memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

// A bridge-memory copy of `text`, or null for a null text or a failed allocation.
char* copyMessage(const char* text) {
  if (text == nullptr) return nullptr;
  return copyMessage(text, strlen(text));
}

// The longest message, in bytes without the terminator; a longer one is cut.
constexpr size_t kMessageLimit = 1023;

}  // namespace

cJBExcept::cJBExcept() : m_errorMessage(nullptr) {}

cJBExcept::cJBExcept(const char* fmt, ...) : m_errorMessage(nullptr) {
  va_list args;
  va_start(args, fmt);
  init(fmt, args);
  va_end(args);
}

cJBExcept::cJBExcept(const cJBExcept& other) : m_errorMessage(copyMessage(other.m_errorMessage)) {}

cJBExcept& cJBExcept::operator=(const cJBExcept& other) {
  if (this == &other) return *this;
  // Forgotten before it is given back: if the free callback throws, the
  // object holds no freed pointer for its destructor to free again.
  char* old = m_errorMessage;
  m_errorMessage = nullptr;
  zor_ebutil_detail::freeBridgeMemory(old);
  m_errorMessage = copyMessage(other.m_errorMessage);
  return *this;
}

cJBExcept::~cJBExcept() {
  // A destructor lets nothing out: an exception from a client's free
  // callback here would end the process (the object is often destroyed while
  // another exception is on its way), so it is swallowed.
  char* message = m_errorMessage;
  m_errorMessage = nullptr;
  if (message != nullptr) {
    try {
      zor_ebutil_detail::freeBridgeMemory(message);
    } catch (...) {
    }
  }
}

const char* cJBExcept::getErrorMessage() { return m_errorMessage; }
const char* cJBExcept::getErrorMessage() const { return m_errorMessage; }

const char* cJBExcept::getExceptionType() { return "cJBExcept"; }

void cJBExcept::printException() {
  reportError("EXCEPTION %s : %s\n", orNull(getExceptionType()), orNull(m_errorMessage));
}

void cJBExcept::init(const char* fmt, va_list args) {
  // A message already there (a client class that builds the virtual base
  // itself, or calls init again) is given back, not lost.
  // Forgotten first, as in operator=.
  if (char* old = m_errorMessage) {
    m_errorMessage = nullptr;
    zor_ebutil_detail::freeBridgeMemory(old);
  }
  const size_t plain = fmt != nullptr ? strcspn(fmt, "%") : 0;
  if (fmt != nullptr && fmt[plain] == '\0') {
    // Nothing to format (a wrapper's name, as most messages are): the message
    // is the text itself, cut where formatting would cut it.
    m_errorMessage = copyMessage(fmt, plain < kMessageLimit ? plain : kMessageLimit);
  } else if (fmt != nullptr) {
    char text[kMessageLimit + 1];
    int length = vsnprintf(text, sizeof text, fmt, args);  // a longer message is cut
    if (length < 0) text[0] = '\0';
    m_errorMessage = copyMessage(text);
  }
  printException();
}

// The subclasses differ only in their name: each builds its cJBExcept part
// with a null message and then formats as itself, so the report names it.
#define ZOR_DEFINE_EXCEPTION(Name)                                              \
  Name::Name(const char* fmt, ...) : cJBExcept() {                             \
    va_list args;                                                              \
    va_start(args, fmt);                                                       \
    init(fmt, args);                                                           \
    va_end(args);                                                              \
  }                                                                            \
  Name::Name(const Name& other) : cJBExcept(other) {}                          \
  Name& Name::operator=(const Name& other) {                                   \
    cJBExcept::operator=(other);                                               \
    return *this;                                                              \
  }                                                                            \
  Name::~Name() {}                                                             \
  const char* Name::getExceptionType() { return #Name; }

ZOR_DEFINE_EXCEPTION(cJBExceptJNIFailure)
ZOR_DEFINE_EXCEPTION(cJBExceptJBFatal)
ZOR_DEFINE_EXCEPTION(cJBExceptJavaException)
