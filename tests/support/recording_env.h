#ifndef ZORTEST_RECORDING_ENV_H
#define ZORTEST_RECORDING_ENV_H

#include <jni.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zortest {

// How a JNI function made to fail behaves instead of calling the VM.
enum class Fail {
  Null,     // returns null / 0 / false (void functions just return)
  Error,    // returns JNI_ERR (-1) for functions with an integer status
  Pending,  // leaves a java.lang.RuntimeException("injected") pending, returns null / 0
  Throw,    // throws a C++ std::runtime_error("injected") out of the JNI function
};

// One call that went through the recording table.
struct JniCall {
  std::string name;
  std::vector<std::uintptr_t> args;  // after the JNIEnv*; pointers and integers as numbers
};

// A pointer as the recording table keeps call arguments.
inline std::uintptr_t number(const void* pointer) {
  return reinterpret_cast<std::uintptr_t>(pointer);
}

// A JNIEnv whose function table records every call by name and forwards it to
// the real VM, unless a test made that function fail. Only one may be active
// at a time; the variadic JNI functions abort, since the library must use the
// V forms.
class RecordingEnv {
public:
  explicit RecordingEnv(JNIEnv* real);
  ~RecordingEnv();
  RecordingEnv(const RecordingEnv&) = delete;
  RecordingEnv& operator=(const RecordingEnv&) = delete;

  JNIEnv* env() { return &env_; }
  JNIEnv* real() const { return real_; }

  const std::vector<JniCall>& calls() const { return calls_; }
  std::vector<std::string> names() const;
  void clear() { calls_.clear(); }

  // The next `times` calls of `function` fail as `mode` (times < 0: always),
  // after `skip` calls that still reach the VM.
  void fail(const std::string& function, Fail mode, int times = 1, int skip = 0);

  // Internal to the thunks.
  static RecordingEnv& active();
  bool takeFailure(const char* name, Fail* mode);
  void record(const char* name, std::vector<std::uintptr_t> args);
  void injectPending();

private:
  struct Failure {
    Fail mode;
    int times;
    int skip;
  };
  JNIEnv* real_;
  JNINativeInterface_ table_;
  JNIEnv env_;
  std::vector<JniCall> calls_;
  std::map<std::string, Failure> failures_;
};

}  // namespace zortest

#endif
