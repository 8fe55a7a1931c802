#include "vm_hooks.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace zor_reflect {

namespace {

// What the VM is doing while zor-reflect waits for it, told when the VM ends
// the process by itself; null while no VM runs.
const char* g_vmPhase = nullptr;

}  // namespace

void setVmPhase(const char* phase) { g_vmPhase = phase; }

namespace {

#if !defined(_WIN32)
// Every message the VM prints to stdout (its errors, its warnings,
// -Xcheck:jni's complaints) goes to stderr, never between the answers; what
// it writes elsewhere (an -Xlog file) stays there.
jint JNICALL vmPrint(FILE* stream, const char* format, va_list args) {
  return std::vfprintf(stream == stdout ? stderr : stream, format, args);
}
#endif

// The VM ends the process when it cannot start (an incomplete runtime) or
// cannot write the class-data archive it was asked for. That is a failure of
// zor-reflect's own, told in one line after the VM's messages, and never exit
// status 1 ("not found"). No allocation: an abort may come from the VM's
// crash handler.
[[noreturn]] void vmEnded(const char* how) {
  char line[160];
  std::snprintf(line, sizeof line, "zor-reflect: the Java VM %s while %s\n", how, g_vmPhase);
  std::fflush(stdout);
  std::fputs(line, stderr);
  std::fflush(stderr);
  std::_Exit(2);
}

void JNICALL vmExit(jint code) {
  char how[48];
  std::snprintf(how, sizeof how, "exited with status %d", static_cast<int>(code));
  vmEnded(how);
}

void JNICALL vmAbort() { vmEnded("aborted"); }

}  // namespace

// The options that install the hooks above. A Windows VM's streams belong
// to the C runtime it was built with, not to zor-reflect's: no print hook
// there.
std::vector<JavaVMOption> vmHookOptions() {
  return {
#if !defined(_WIN32)
      {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&vmPrint)},
#endif
      {const_cast<char*>("exit"), reinterpret_cast<void*>(&vmExit)},
      {const_cast<char*>("abort"), reinterpret_cast<void*>(&vmAbort)}};
}

}  // namespace zor_reflect
