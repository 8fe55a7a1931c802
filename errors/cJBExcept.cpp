#include "errors/cJBExcept.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/detail/bridge_memory.h"
#include "base/detail/utf.h"
#include "errors/detail/except_extra.h"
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

// The longest message, in bytes without the terminator; a longer one is cut
// after its last whole UTF-8 character, so that a message of UTF-8 stays
// UTF-8 (Java would read a cut character as U+FFFD).
constexpr size_t kMessageLimit = 1023;

size_t cutLength(const char* text, size_t length) {
  return length <= kMessageLimit ? length
                                 : zor_ebutil_detail::wholeCharacterEnd(text, kMessageLimit);
}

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
// The override is reached through the root, where it is public; it reads
// nothing of the object but its dynamic type.
const char* cJBExcept::exceptionType() const {
  return const_cast<cJBExcept*>(this)->getExceptionType();
}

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
    m_errorMessage = copyMessage(fmt, cutLength(fmt, plain));
  } else if (fmt != nullptr) {
    char text[kMessageLimit + 1];
    const int length = vsnprintf(text, sizeof text, fmt, args);
    m_errorMessage = length < 0 ? copyMessage("", 0)
                                : copyMessage(text, cutLength(text, static_cast<size_t>(length)));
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
  const char* Name::getExceptionType() { return #Name; }                       \
  Name::Name(zor_ebutil_detail::NoMessage) : cJBExcept() {}

ZOR_DEFINE_EXCEPTION(cJBExceptJNIFailure)
ZOR_DEFINE_EXCEPTION(cJBExceptJBFatal)
ZOR_DEFINE_EXCEPTION(cJBExceptJavaException)

// ---- the library's own exceptions: the std::exception side ----------------------

using zor_ebutil_detail::ExceptExtra;

namespace {

// A shared part with `detail`, or null without memory for it.
ExceptExtra* makeExtra(const char* detail) noexcept {
  try {
    return new ExceptExtra(detail);
  } catch (...) {
    return nullptr;
  }
}

// A new global reference to `throwable`, made with the VM's own function (the
// reference wrappers would note it to the tracker under a label of their own).
jobject globalOf(JNIEnv* env, jthrowable throwable) {
  if (env == nullptr || throwable == nullptr) return nullptr;
  return env->functions->NewGlobalRef(env, throwable);
}

// Runs `body` with the arguments after `context` as a va_list.
void withArguments(void (*body)(void*, va_list), void* context, ...) {
  va_list args;
  va_start(args, context);
  body(context, args);
  va_end(args);
}

}  // namespace

jthrowable cJBExceptJavaException::throwable() const {
  const auto* carrier = dynamic_cast<const cJBExceptStd*>(this);
  return carrier != nullptr ? static_cast<jthrowable>(carrier->m_throwable) : nullptr;
}

cJBExceptStd::cJBExceptStd() noexcept : m_throwable(nullptr), m_pExtra(nullptr) {}
cJBExceptStd::cJBExceptStd(Detail detail, jobject throwable) noexcept
    : m_throwable(throwable), m_pExtra(detail.text != nullptr ? makeExtra(detail.text) : nullptr) {}
cJBExceptStd::cJBExceptStd(const cJBExceptStd& other) noexcept
    : std::exception(other),
      m_throwable(zor_ebutil_detail::copyThrowable(other.m_throwable)),
      m_pExtra(ExceptExtra::share(other.m_pExtra.load(std::memory_order_acquire))) {}
cJBExceptStd& cJBExceptStd::operator=(const cJBExceptStd& other) noexcept {
  if (this == &other) return *this;
  jobject throwable = zor_ebutil_detail::copyThrowable(other.m_throwable);
  zor_ebutil_detail::releaseThrowable(m_throwable);
  m_throwable = throwable;
  ExceptExtra* shared = ExceptExtra::share(other.m_pExtra.load(std::memory_order_acquire));
  ExceptExtra::drop(m_pExtra.exchange(shared, std::memory_order_acq_rel));
  return *this;
}
cJBExceptStd::~cJBExceptStd() {
  zor_ebutil_detail::releaseThrowable(m_throwable);
  ExceptExtra::drop(m_pExtra.load(std::memory_order_acquire));
}

const char* cJBExceptStd::detail() const noexcept {
  const ExceptExtra* extra = m_pExtra.load(std::memory_order_acquire);
  return extra != nullptr && extra->hasDetail ? extra->detail.c_str() : nullptr;
}

const char* cJBExceptStd::what() const noexcept {
  const cJBExcept& e = except();
  ExceptExtra* extra = m_pExtra.load(std::memory_order_acquire);
  if (extra == nullptr) {
    // The first what() of an exception without a detail: copies of it on
    // other threads may be asking too, and one of the parts made is kept.
    ExceptExtra* made = makeExtra(nullptr);
    if (made == nullptr) return e.exceptionType();
    if (m_pExtra.compare_exchange_strong(extra, made, std::memory_order_acq_rel)) {
      extra = made;
    } else {
      delete made;
    }
  }
  std::lock_guard<std::mutex> hold(extra->whatLock);
  if (!extra->whatMade) {
    try {
      std::string text = e.exceptionType();
      if (const char* message = e.getErrorMessage()) text.append(": ").append(message);
      if (extra->hasDetail) text.append(": ").append(extra->detail);
      if (m_throwable != nullptr) text += zor_ebutil_detail::javaPartOfWhat(m_throwable);
      extra->what = std::move(text);
    } catch (...) {
      return e.exceptionType();  // no memory: tried again on the next call
    }
    extra->whatMade = true;
  }
  return extra->what.c_str();
}

// Formats the message from the arguments after `fmt`, in a constructor that
// takes them.
#define ZOR_INIT_FROM_ARGUMENTS(fmt) \
  va_list args;                      \
  va_start(args, fmt);               \
  init(fmt, args);                   \
  va_end(args)

// The parts that the three thrown classes share but for their names: each
// builds the cJBExcept part with a null message and formats it as the
// specified class (`Base`), so that the report names that class, once.
#define ZOR_DEFINE_THROWN_EXCEPTION(Name, Base)                                 \
  Name::Name(const Name& other) : cJBExcept(other), Base(other), cJBExceptStd(other) {} \
  Name& Name::operator=(const Name& other) {                                   \
    Base::operator=(other);                                                    \
    cJBExceptStd::operator=(other);                                            \
    return *this;                                                              \
  }                                                                            \
  Name::~Name() {}                                                             \
  const cJBExcept& Name::except() const noexcept { return *this; }

ZOR_DEFINE_THROWN_EXCEPTION(cJBExceptJNIFailureStd, cJBExceptJNIFailure)
ZOR_DEFINE_THROWN_EXCEPTION(cJBExceptJBFatalStd, cJBExceptJBFatal)
ZOR_DEFINE_THROWN_EXCEPTION(cJBExceptJavaExceptionStd, cJBExceptJavaException)

cJBExceptJNIFailureStd::cJBExceptJNIFailureStd(const char* fmt, ...)
    : cJBExcept(), cJBExceptJNIFailure(zor_ebutil_detail::NoMessage{}), cJBExceptStd() {
  ZOR_INIT_FROM_ARGUMENTS(fmt);
}
cJBExceptJNIFailureStd::cJBExceptJNIFailureStd(Detail detail, const char* fmt, ...)
    : cJBExcept(), cJBExceptJNIFailure(zor_ebutil_detail::NoMessage{}), cJBExceptStd(detail, nullptr) {
  ZOR_INIT_FROM_ARGUMENTS(fmt);
}

cJBExceptJBFatalStd::cJBExceptJBFatalStd(const char* fmt, ...)
    : cJBExcept(), cJBExceptJBFatal(zor_ebutil_detail::NoMessage{}), cJBExceptStd() {
  ZOR_INIT_FROM_ARGUMENTS(fmt);
}

cJBExceptJavaExceptionStd::cJBExceptJavaExceptionStd(JNIEnv* env, jthrowable throwable,
                                                     const char* fmt, ...)
    : cJBExcept(),
      cJBExceptJavaException(zor_ebutil_detail::NoMessage{}),
      cJBExceptStd(Detail{nullptr}, globalOf(env, throwable)) {
  ZOR_INIT_FROM_ARGUMENTS(fmt);
}
cJBExceptJavaExceptionStd::cJBExceptJavaExceptionStd(const cJBExceptJavaException& other,
                                                     const char* fmt, ...)
    : cJBExcept(),
      cJBExceptJavaException(zor_ebutil_detail::NoMessage{}),
      cJBExceptStd(Detail{nullptr}, zor_ebutil_detail::copyThrowable(other.throwable())) {
  ZOR_INIT_FROM_ARGUMENTS(fmt);
}
cJBExceptJavaExceptionStd::cJBExceptJavaExceptionStd(zor_ebutil_detail::AdoptThrowable kept,
                                                     const char* name)
    : cJBExcept(),
      cJBExceptJavaException(zor_ebutil_detail::NoMessage{}),
      cJBExceptStd(Detail{nullptr}, kept.global) {
  // The name is text, not a format: one with a percent sign is formatted as
  // "%s" and reads as it is; any other is its own message (no formatting).
  struct Plain {
    cJBExceptJavaExceptionStd* self;
    const char* format;
  } plain{this, name != nullptr && std::strchr(name, '%') != nullptr ? "%s" : name};
  withArguments([](void* context, va_list args) {
    Plain& p = *static_cast<Plain*>(context);
    p.self->init(p.format, args);
  }, &plain, name);
}
