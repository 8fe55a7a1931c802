/*
 * Puts a recording layer between the library and the VM by swapping the JNI function table. The
 * constructor copies the real table, overwrites the listed entries with thunks and points its own
 * JNIEnv at the copy. A call through that JNIEnv reaches a thunk, which finds the recorder through
 * g_active, records the call, and then either fails as requested or forwards it. The thunks are
 * static functions without an object of their own, which is why a single active recorder is
 * enforced.
 */
#include "recording_env.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace zortest {
namespace {

RecordingEnv* g_active = nullptr;

// Integers are widened with their sign, so a jint of -1 becomes the largest uintptr_t.
// Floating-point values keep their raw bits, and a type outside these groups is recorded as 0.
template <class T>
std::uintptr_t asNumber(T value) {
  if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<std::uintptr_t>(value);
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    return static_cast<std::uintptr_t>(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    std::uintptr_t bits = 0;
    std::memcpy(&bits, &value, sizeof value < sizeof bits ? sizeof value : sizeof bits);
    return bits;
  } else {
    return 0;
  }
}

// One thunk per table entry, made from the entry's type: records the call,
// then fails on request or forwards to the real VM with the real JNIEnv.
template <auto Member, class Function>
struct ThunkFor;

template <auto Member, class R, class... A>
struct ThunkFor<Member, R(JNICALL*)(JNIEnv*, A...)> {
  // Member is a template argument, so each table entry has its own copy of this name.
  static inline const char* name = nullptr;

  static R JNICALL call(JNIEnv*, A... args) {
    RecordingEnv& rec = RecordingEnv::active();
    // Recorded before the failure check, so an injected failure also appears in calls().
    rec.record(name, {asNumber(args)...});
    Fail mode;
    if (rec.takeFailure(name, &mode)) {
      if (mode == Fail::Throw) throw std::runtime_error("injected");
      if (mode == Fail::Pending) rec.injectPending();
      if constexpr (std::is_void_v<R>) {
        return;
      } else if constexpr (std::is_integral_v<R>) {
        // Fail::Error differs from Fail::Null only for integral results: a jint function returns
        // -1 instead of 0, while a pointer result is null in both modes.
        return mode == Fail::Error ? static_cast<R>(JNI_ERR) : R{};
      } else {
        return R{};
      }
    }
    // The VM must get its own JNIEnv, not the recorder's; going through the real table also keeps
    // the forwarded call from re-entering this thunk.
    JNIEnv* real = rec.real();
    return (real->functions->*Member)(real, args...);
  }

  static void install(JNINativeInterface_& table, const char* functionName) {
    name = functionName;
    table.*Member = &call;
  }
};

// Arguments behind the ellipsis cannot be passed on to another variadic function, so this form
// stops the process.
template <auto Member, class R, class... A>
struct ThunkFor<Member, R(JNICALL*)(JNIEnv*, A..., ...)> {
  static inline const char* name = nullptr;

  static R JNICALL call(JNIEnv*, A..., ...) {
    std::fprintf(stderr, "RecordingEnv: variadic JNI function %s called\n", name);
    std::abort();
  }

  static void install(JNINativeInterface_& table, const char* functionName) {
    name = functionName;
    table.*Member = &call;
  }
};

// The member access yields an lvalue reference, which must be stripped before the function pointer
// type can match a specialization.
template <auto Member>
using Thunk = ThunkFor<Member, std::remove_cv_t<std::remove_reference_t<
                                   decltype(std::declval<JNINativeInterface_&>().*Member)>>>;

}  // namespace

RecordingEnv::RecordingEnv(JNIEnv* real) : real_(real), table_(*real->functions) {
  if (g_active != nullptr) {
    std::fprintf(stderr, "RecordingEnv: only one may be active\n");
    std::abort();
  }
#define ZOR_JNI_FUNCTION(fn) Thunk<&JNINativeInterface_::fn>::install(table_, #fn);
#include "jni_function_list.inc"
#undef ZOR_JNI_FUNCTION
  env_.functions = &table_;
  g_active = this;
}

RecordingEnv::~RecordingEnv() { g_active = nullptr; }

RecordingEnv& RecordingEnv::active() {
  if (g_active == nullptr) {
    std::fprintf(stderr, "RecordingEnv: table used after its recorder was destroyed\n");
    std::abort();
  }
  return *g_active;
}

std::vector<std::string> RecordingEnv::names() const {
  std::vector<std::string> result;
  for (const JniCall& call : calls_) result.push_back(call.name);
  return result;
}

void RecordingEnv::fail(const std::string& function, Fail mode, int times, int skip) {
  // Replaces an earlier request for the same function, including its remaining counts.
  failures_[function] = Failure{mode, times, skip};
}

bool RecordingEnv::takeFailure(const char* name, Fail* mode) {
  auto it = failures_.find(name);
  if (it == failures_.end() || it->second.times == 0) return false;
  // With times 1 and skip 2, the first two calls lower skip to 0 and are forwarded, the third
  // fails and lowers times to 0, and the fourth is forwarded again. A negative times is never
  // lowered.
  if (it->second.skip > 0) {
    --it->second.skip;
    return false;
  }
  *mode = it->second.mode;
  if (it->second.times > 0) --it->second.times;
  return true;
}

void RecordingEnv::record(const char* name, std::vector<std::uintptr_t> args) {
  calls_.push_back(JniCall{name, std::move(args)});
}

void RecordingEnv::injectPending() {
  // Goes through the real environment, so these helper calls are neither recorded nor subject to
  // injected failures.
  jclass runtime = real_->FindClass("java/lang/RuntimeException");
  real_->ThrowNew(runtime, "injected");
  real_->DeleteLocalRef(runtime);
}

}  // namespace zortest
