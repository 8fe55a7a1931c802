// The VM's own output and its own end of the process: its messages go to
// stderr, and a VM that ends the process itself is told in one line and exit
// status 2.
#pragma once

#include <jni.h>

#include <cstdio>
#include <vector>

#if !defined(_WIN32)
#  include <unistd.h>
#endif

namespace zor_reflect {

/// Names what the VM is doing ("starting", "answering", "writing the
/// class-data archive", "stopping"), told if it ends the process; null while
/// no VM runs. `phase` must live as long as the process (a literal).
void setVmPhase(const char* phase);

/// The options that install the VM's hooks: "exit" and "abort" (one line on
/// stderr naming the phase, then exit status 2) and, except on Windows,
/// "vfprintf" (the VM's stdout to stderr).
std::vector<JavaVMOption> vmHookOptions();

/// Until the VM has read its hooks, whatever it prints to stdout goes to
/// stderr: fd 1 is stderr's for the extent of the start.
class StartOutput {
public:
  StartOutput() {
#if !defined(_WIN32)
    std::fflush(stdout);
    saved_ = dup(1);
    if (saved_ >= 0 && dup2(2, 1) < 0) {
      close(saved_);
      saved_ = -1;
    }
#endif
  }
  ~StartOutput() {
#if !defined(_WIN32)
    if (saved_ < 0) return;
    dup2(saved_, 1);
    close(saved_);
#endif
  }
  StartOutput(const StartOutput&) = delete;
  StartOutput& operator=(const StartOutput&) = delete;

private:
  int saved_ = -1;
};

}  // namespace zor_reflect
