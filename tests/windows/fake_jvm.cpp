// A stand-in for jvm.dll in zor-reflect's tests, where no Windows JDK is:
// JNI_CreateJavaVM writes the option strings it is given, as their bytes,
// one a line, to the file that ZOR_FAKE_JVM_RECORD names, and then fails as
// a VM that cannot start. That the file is there shows this DLL was loaded.
#include <windows.h>

#define _JNI_IMPLEMENTATION_  // jni.h then declares JNI_CreateJavaVM as exported
#include <jni.h>

extern "C" JNIEXPORT jint JNICALL JNI_CreateJavaVM(JavaVM**, void**, void* args) {
  wchar_t record[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"ZOR_FAKE_JVM_RECORD", record, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return JNI_ERR;
  HANDLE out = CreateFileW(record, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return JNI_ERR;
  const auto* init = static_cast<const JavaVMInitArgs*>(args);
  for (jint i = 0; i < init->nOptions; ++i) {
    const char* option = init->options[i].optionString;
    DWORD written = 0;
    WriteFile(out, option, static_cast<DWORD>(lstrlenA(option)), &written, nullptr);
    WriteFile(out, "\n", 1, &written, nullptr);
  }
  CloseHandle(out);
  return JNI_ERR;
}
