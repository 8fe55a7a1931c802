// The Java VM every benchmark program starts: the given class path and
// nothing else, so each of them measures against the same VM.
#pragma once

#include <jni.h>

#include <string>

// The new VM's environment for this thread, or null when the VM cannot be
// made; the VM itself goes to `vm` when it is given.
inline JNIEnv* startVm(const char* classPath, JavaVM** vm = nullptr) {
  std::string option = std::string("-Djava.class.path=") + classPath;
  JavaVMOption options[] = {{const_cast<char*>(option.c_str()), nullptr}};
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = 1;
  args.options = options;
  JavaVM* created = nullptr;
  JNIEnv* env = nullptr;
  if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;
  if (vm != nullptr) *vm = created;
  return env;
}
