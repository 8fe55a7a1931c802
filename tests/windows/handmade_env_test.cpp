// The JNI call frame and the JNI native method through the DLL, over a
// JNIEnv whose function table is made here: no Java VM runs on these
// machines' Windows. The table records each call by name and answers as the
// test sets it up, as a VM would (handles are made-up addresses).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "errors/cJBExcept.h"
#include "jni/cJBJNI.h"

extern "C" __declspec(dllimport) jobject JNICALL
Java_com_zor_javazor_EBUtilities_nativeQueryZORLibraryLocation(JNIEnv*, jclass, jstring);

namespace {

template <class T>
T handle(std::uintptr_t n) {
  return reinterpret_cast<T>(n);
}

const jthrowable kThrowable = handle<jthrowable>(0x1000);
const jclass kExpectedClass = handle<jclass>(0x2000);
const jclass kTarget = handle<jclass>(0x3000);
const jobject kLocal = handle<jobject>(0x4000);
const jobject kGlobal = handle<jobject>(0x5000);
const jobject kWeak = handle<jobject>(0x6000);
const jstring kJavaName = handle<jstring>(0x7000);
const jstring kAnswer = handle<jstring>(0x8000);

// What the table answers and what it saw. One is active at a time.
struct Vm {
  std::vector<std::string> calls;
  bool pending = false;
  bool throwFromExceptionOccurred = false;
  bool isInstance = true;
  // Java text handed to the native method, and the text it answered.
  std::u16string javaName;
  std::u16string answer;
  bool answered = false;
  bool released = false;
  // The Java arguments a plain call form's va_list carried, by JNI's rules.
  std::vector<std::string> varargs;

  static Vm*& active() {
    static Vm* vm = nullptr;
    return vm;
  }
  static Vm& get() { return *active(); }
  static void note(const char* name) { get().calls.push_back(name); }
};

// ---- the function table -----------------------------------------------------------

jint JNICALL GetVersion(JNIEnv*) {
  Vm::note("GetVersion");
  return 0x000A0000;
}
jboolean JNICALL ExceptionCheck(JNIEnv*) {
  Vm::note("ExceptionCheck");
  return Vm::get().pending ? JNI_TRUE : JNI_FALSE;
}
jthrowable JNICALL ExceptionOccurred(JNIEnv*) {
  Vm::note("ExceptionOccurred");
  if (Vm::get().throwFromExceptionOccurred) throw std::runtime_error("thrown by the VM's table");
  return Vm::get().pending ? kThrowable : nullptr;
}
void JNICALL ExceptionClear(JNIEnv*) {
  Vm::note("ExceptionClear");
  Vm::get().pending = false;
}
jclass JNICALL FindClass(JNIEnv*, const char*) {
  Vm::note("FindClass");
  return kExpectedClass;
}
jboolean JNICALL IsInstanceOf(JNIEnv*, jobject, jclass) {
  Vm::note("IsInstanceOf");
  return Vm::get().isInstance ? JNI_TRUE : JNI_FALSE;
}
jmethodID JNICALL GetMethodID(JNIEnv*, jclass, const char*, const char*) {
  Vm::note("GetMethodID");
  Vm::get().pending = true;  // NoSuchMethodError
  return nullptr;
}
jobject JNICALL NewGlobalRef(JNIEnv*, jobject) {
  Vm::note("NewGlobalRef");
  return kGlobal;
}
jweak JNICALL NewWeakGlobalRef(JNIEnv*, jobject) {
  Vm::note("NewWeakGlobalRef");
  return kWeak;
}
void JNICALL DeleteLocalRef(JNIEnv*, jobject) { Vm::note("DeleteLocalRef"); }
jobject JNICALL CallStaticObjectMethodA(JNIEnv*, jclass, jmethodID, const jvalue*) {
  Vm::note("CallStaticObjectMethodA");
  return kLocal;
}

// The V forms read their va_list as a VM does, after the signature of the
// method (handed over as the method ID): Z B C S I as int, J as jlong, F and
// D as double (C's default promotions), L as jobject.
template <class T>
T JNICALL readArguments(JNIEnv*, jclass, jmethodID method, va_list args) {
  Vm::note("CallStaticMethodV");
  std::vector<std::string>& seen = Vm::get().varargs;
  for (const char* p = reinterpret_cast<const char*>(method); *p != '\0'; ++p) {
    switch (*p) {
      case 'J': seen.push_back(std::to_string(va_arg(args, jlong))); break;
      case 'F':
      case 'D': seen.push_back(std::to_string(va_arg(args, double))); break;
      case 'L': seen.push_back(std::to_string(reinterpret_cast<std::uintptr_t>(va_arg(args, jobject)))); break;
      default: seen.push_back(std::to_string(va_arg(args, int))); break;
    }
  }
  return T(42);
}

jsize JNICALL GetStringLength(JNIEnv*, jstring) {
  Vm::note("GetStringLength");
  return static_cast<jsize>(Vm::get().javaName.size());
}
const jchar* JNICALL GetStringChars(JNIEnv*, jstring, jboolean*) {
  Vm::note("GetStringChars");
  return reinterpret_cast<const jchar*>(Vm::get().javaName.c_str());
}
void JNICALL ReleaseStringChars(JNIEnv*, jstring, const jchar*) {
  Vm::note("ReleaseStringChars");
  Vm::get().released = true;
}
jstring JNICALL NewString(JNIEnv*, const jchar* units, jsize length) {
  Vm::note("NewString");
  Vm::get().answer.assign(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(length));
  Vm::get().answered = true;
  return kAnswer;
}

class HandmadeEnv : public ::testing::Test {
protected:
  void SetUp() override {
    std::memset(&table, 0, sizeof table);
    table.GetVersion = &GetVersion;
    table.ExceptionCheck = &ExceptionCheck;
    table.ExceptionOccurred = &ExceptionOccurred;
    table.ExceptionClear = &ExceptionClear;
    table.FindClass = &FindClass;
    table.IsInstanceOf = &IsInstanceOf;
    table.GetMethodID = &GetMethodID;
    table.NewGlobalRef = &NewGlobalRef;
    table.NewWeakGlobalRef = &NewWeakGlobalRef;
    table.DeleteLocalRef = &DeleteLocalRef;
    table.CallStaticObjectMethodA = &CallStaticObjectMethodA;
    table.CallStaticBooleanMethodV = &readArguments<jboolean>;
    table.CallStaticByteMethodV = &readArguments<jbyte>;
    table.CallStaticCharMethodV = &readArguments<jchar>;
    table.CallStaticShortMethodV = &readArguments<jshort>;
    table.CallStaticIntMethodV = &readArguments<jint>;
    table.CallStaticLongMethodV = &readArguments<jlong>;
    table.CallStaticFloatMethodV = &readArguments<jfloat>;
    table.CallStaticDoubleMethodV = &readArguments<jdouble>;
    table.CallStaticObjectMethodV = &readArguments<jobject>;
    table.GetStringLength = &GetStringLength;
    table.GetStringChars = &GetStringChars;
    table.ReleaseStringChars = &ReleaseStringChars;
    table.NewString = &NewString;
    env.functions = &table;
    Vm::active() = &vm;
    cJBJNI::resumeExceptionChecking();
  }
  void TearDown() override {
    cJBJNI::registerExceptionHandler(nullptr);
    cJBJNI::resumeExceptionChecking();
    Vm::active() = nullptr;
  }

  JNINativeInterface_ table;
  JNIEnv env;
  Vm vm;
};

using Calls = std::vector<std::string>;

// A handler whose table of virtual operations lives in this program; the
// DLL calls it through that table.
class RecordingHandler : public cJBExceptionHandler {
public:
  ~RecordingHandler() override {}
  void handleException(jthrowable throwable) override {
    seen.push_back(throwable);
    if (throwInstead) throw std::logic_error("thrown by the handler");
  }
  std::vector<jthrowable> seen;
  bool throwInstead = false;
};

// ---- the exception check ---------------------------------------------------------

TEST_F(HandmadeEnv, NothingPending) {
  EXPECT_EQ(cJBJNI::GetVersion(&env), 0x000A0000);
  EXPECT_EQ(vm.calls, (Calls{"GetVersion", "ExceptionCheck", "ExceptionClear"}));
}

TEST_F(HandmadeEnv, PendingExceptionReachesTheHandlerAndCrossesTheDllAsJavaException) {
  RecordingHandler handler;
  cJBJNI::registerExceptionHandler(&handler);
  vm.pending = true;
  try {
    cJBJNI::GetVersion(&env);
    FAIL() << "nothing thrown";
  } catch (cJBExceptJavaException& e) {
    EXPECT_STREQ(e.getErrorMessage(), "GetVersion");
  }
  // After the handler (and a look that it left nothing pending), the global
  // reference to the throwable that the thrown exception carries.
  EXPECT_EQ(vm.calls, (Calls{"GetVersion", "ExceptionCheck", "ExceptionOccurred", "ExceptionClear",
                             "ExceptionClear", "ExceptionCheck", "NewGlobalRef"}));
  EXPECT_EQ(handler.seen, std::vector<jthrowable>{kThrowable});
  EXPECT_FALSE(vm.pending);
}

TEST_F(HandmadeEnv, TheHandlersOwnExceptionCrossesTheDllInstead) {
  RecordingHandler handler;
  handler.throwInstead = true;
  cJBJNI::registerExceptionHandler(&handler);
  vm.pending = true;
  EXPECT_THROW(cJBJNI::GetVersion(&env), std::logic_error);
  EXPECT_EQ(handler.seen.size(), 1u);
  EXPECT_FALSE(vm.pending);
}

TEST_F(HandmadeEnv, AnExceptionFromTheTableIsCaughtInsideTheCheck) {
  RecordingHandler handler;
  cJBJNI::registerExceptionHandler(&handler);
  vm.pending = true;
  vm.throwFromExceptionOccurred = true;
  EXPECT_THROW(cJBJNI::GetVersion(&env), cJBExceptJNIFailure);
  EXPECT_EQ(vm.calls, (Calls{"GetVersion", "ExceptionCheck", "ExceptionOccurred", "ExceptionClear"}));
  EXPECT_TRUE(handler.seen.empty());
}

TEST_F(HandmadeEnv, TheExpectedExceptionIsAccepted) {
  RecordingHandler handler;
  cJBJNI::registerExceptionHandler(&handler);
  EXPECT_THROW(cJBJNI::GetMethodID(&env, kTarget, "missing", "()V"), cJBExceptJNIFailure);
  EXPECT_EQ(vm.calls, (Calls{"GetMethodID", "ExceptionCheck", "ExceptionOccurred", "ExceptionClear",
                             "FindClass", "ExceptionCheck", "IsInstanceOf", "ExceptionClear",
                             "DeleteLocalRef", "DeleteLocalRef"}));
  EXPECT_TRUE(handler.seen.empty());
}

TEST_F(HandmadeEnv, SuspendedChecksLeaveTheExceptionPending) {
  cJBJNI::suspendExceptionChecking();
  vm.pending = true;
  EXPECT_EQ(cJBJNI::GetVersion(&env), 0x000A0000);
  EXPECT_EQ(vm.calls, Calls{"GetVersion"});
  EXPECT_TRUE(vm.pending);
}

// ---- reference kinds ---------------------------------------------------------------

TEST_F(HandmadeEnv, OnlyGlobalAndWeakGlobalKindsChangeTheReference) {
  struct {
    int kind;
    jobject expected;
    Calls calls;
  } cases[] = {
      {cJBJNI::GLOBAL_REF, kGlobal, {"NewGlobalRef", "DeleteLocalRef"}},
      {cJBJNI::WEAKGLOBAL_REF, kWeak, {"NewWeakGlobalRef", "DeleteLocalRef"}},
      {cJBJNI::LOCAL_REF, kLocal, {}},
      {cJBJNI::STRING_REF, kLocal, {}},
      {cJBJNI::CLIENT_REF, kLocal, {}},
      {0, kLocal, {}},
      {8, kLocal, {}},
  };
  for (const auto& c : cases) {
    vm.calls.clear();
    EXPECT_EQ(cJBJNI::CallStaticObjectMethodA(&env, kTarget, nullptr, c.kind, "label", nullptr),
              c.expected)
        << c.kind;
    Calls expected{"CallStaticObjectMethodA", "ExceptionCheck", "ExceptionClear"};
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(vm.calls, expected) << c.kind;
  }
}

// ---- variable arguments --------------------------------------------------------------

// Every primitive type and an object, passed to a plain call form: the
// small types travel as int and float as double (Win64 passes each in an
// 8-byte slot), and the V form must find each where the VM reads it.
template <class T>
class PlainCallForms : public HandmadeEnv {};
using ResultTypes = ::testing::Types<jboolean, jbyte, jchar, jshort, jint, jlong, jfloat, jdouble>;
TYPED_TEST_SUITE(PlainCallForms, ResultTypes);

template <class T>
T callStatic(JNIEnv* env, jmethodID method) {
  const jboolean z = JNI_TRUE;
  const jbyte b = -7;
  const jchar c = 0xFFFF;
  const jshort s = -32768;
  const jint i = -2147483647 - 1;
  const jlong j = -9000000000000000000LL;
  const jfloat f = 1.5f;
  const jdouble d = -2.25;
#define ZOR_ARGS z, b, c, s, i, j, f, d, kLocal
  if constexpr (std::is_same_v<T, jboolean>) return cJBJNI::CallStaticBooleanMethod(env, kTarget, method, "l", ZOR_ARGS);
  else if constexpr (std::is_same_v<T, jbyte>) return cJBJNI::CallStaticByteMethod(env, kTarget, method, "l", ZOR_ARGS);
  else if constexpr (std::is_same_v<T, jchar>) return cJBJNI::CallStaticCharMethod(env, kTarget, method, "l", ZOR_ARGS);
  else if constexpr (std::is_same_v<T, jshort>) return cJBJNI::CallStaticShortMethod(env, kTarget, method, "l", ZOR_ARGS);
  else if constexpr (std::is_same_v<T, jint>) return cJBJNI::CallStaticIntMethod(env, kTarget, method, "l", ZOR_ARGS);
  else if constexpr (std::is_same_v<T, jlong>) return cJBJNI::CallStaticLongMethod(env, kTarget, method, "l", ZOR_ARGS);
  else if constexpr (std::is_same_v<T, jfloat>) return cJBJNI::CallStaticFloatMethod(env, kTarget, method, "l", ZOR_ARGS);
  else return cJBJNI::CallStaticDoubleMethod(env, kTarget, method, "l", ZOR_ARGS);
#undef ZOR_ARGS
}

TYPED_TEST(PlainCallForms, PassTheirArgumentsAsTheVmReadsThem) {
  const jmethodID method = reinterpret_cast<jmethodID>(const_cast<char*>("ZBCSIJFDL"));
  EXPECT_EQ(callStatic<TypeParam>(&this->env, method), TypeParam(42));
  EXPECT_EQ(this->vm.varargs,
            (std::vector<std::string>{"1", "-7", "65535", "-32768", "-2147483648",
                                      "-9000000000000000000", std::to_string(1.5),
                                      std::to_string(-2.25), std::to_string(0x4000)}));
  EXPECT_EQ(this->vm.calls, (Calls{"CallStaticMethodV", "ExceptionCheck", "ExceptionClear"}));
}

TEST_F(HandmadeEnv, ThePlainObjectFormConvertsItsResult) {
  const jmethodID method = reinterpret_cast<jmethodID>(const_cast<char*>("JD"));
  const jobject result = cJBJNI::CallStaticObjectMethod(&env, kTarget, method, cJBJNI::GLOBAL_REF,
                                                        "l", jlong(-1), jdouble(0.5));
  EXPECT_EQ(result, kGlobal);
  EXPECT_EQ(vm.varargs, (std::vector<std::string>{"-1", std::to_string(0.5)}));
  EXPECT_EQ(vm.calls, (Calls{"CallStaticMethodV", "ExceptionCheck", "ExceptionClear",
                             "NewGlobalRef", "DeleteLocalRef"}));
}

// ---- the JNI native method: Java's UTF-16 and the ANSI code page -------------------

std::u16string programFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::u16string wide(reinterpret_cast<const char16_t*>(path), n);
  return wide.substr(0, wide.rfind(u'\\'));
}

void setValue(const char16_t* name, const std::u16string& data) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Talvox\\VYB", 0, nullptr, 0, KEY_WRITE,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, reinterpret_cast<const wchar_t*>(name), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(data.c_str()),
                           static_cast<DWORD>((data.size() + 1) * sizeof(char16_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

class NativeMethod : public HandmadeEnv {
protected:
  void SetUp() override {
    HandmadeEnv::SetUp();
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\Talvox");
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\Talvox");
    HandmadeEnv::TearDown();
  }
  // The native method asked with `name` (null: no Java string); the text it
  // answered.
  std::u16string ask(const char16_t* name) {
    vm.answered = false;
    vm.released = false;
    jstring java = nullptr;
    if (name != nullptr) {
      vm.javaName = name;
      java = kJavaName;
    }
    const jobject answer =
        Java_com_zor_javazor_EBUtilities_nativeQueryZORLibraryLocation(&env, nullptr, java);
    EXPECT_EQ(answer, kAnswer);
    EXPECT_TRUE(vm.answered);
    EXPECT_EQ(vm.released, name != nullptr);
    return vm.answer;
  }
  // Characters of the code page under test that are not ASCII, and one
  // that the code page lacks.
  bool doubleByte() const { return GetACP() == 932; }
  const char16_t* representable() const { return doubleByte() ? u"\u8868\u30BD" : u"Z\u00FCrich"; }
  const char16_t* unrepresentable() const { return doubleByte() ? u"Z\u00FCrich" : u"\u8868"; }
};

TEST_F(NativeMethod, AnswersTheProgramFolderInUtf16) {
  // The program runs from a folder whose name ends in a character of the
  // code page (表 in 932, "Zürich" in 1252): it reaches Java unchanged.
  const std::u16string folder = programFolder();
  const std::u16string end = doubleByte() ? u"\u8868" : u"Z\u00FCrich";
  ASSERT_GE(folder.size(), end.size());
  EXPECT_EQ(folder.substr(folder.size() - end.size()), end);
  EXPECT_EQ(ask(nullptr), folder);
  EXPECT_EQ(vm.calls, (Calls{"NewString", "ExceptionCheck", "ExceptionClear"}));

  // With zor.dll beside the program the folder is confirmed, with its separator.
  const std::u16string library = folder + u"\\zor.dll";
  const wchar_t* libraryPath = reinterpret_cast<const wchar_t*>(library.c_str());
  HANDLE file = CreateFileW(libraryPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  const std::u16string confirmed = ask(nullptr);
  DeleteFileW(libraryPath);
  EXPECT_EQ(confirmed, folder + u"\\");
}

TEST_F(NativeMethod, AValueNameOfTheCodePageIsLookedUp) {
  // A value that is not set: source 3 alone, nothing registered, "".
  EXPECT_EQ(ask(representable()), u"");
  // Once set, the lookup goes on from it to the program's folder.
  setValue(representable(), u"C:\\Prod");
  EXPECT_EQ(ask(representable()), programFolder());
  EXPECT_EQ(vm.calls.front(), "GetStringLength");
}

TEST_F(NativeMethod, AnswersTheRegisteredInstallationsBinFolder) {
  // Registered in a folder whose name ends in a character of the code page;
  // with a value name nothing is confirmed, and Java gets the bin folder.
  const std::u16string apps = programFolder() + u"\\inst" + representable();
  const std::u16string bin = apps + u"\\ZOR64\\bin\\bin.x86_64\\";
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(reinterpret_cast<const wchar_t*>(bin.c_str())), error);
  ASSERT_FALSE(error);
  const std::u16string marker = bin + u"zorde.exe";
  HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(marker.c_str()), GENERIC_WRITE, 0,
                            nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Talvox\\ZOR\\6.4", 0, nullptr, 0,
                            KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, L"InstallDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(apps.c_str()),
                           static_cast<DWORD>((apps.size() + 1) * sizeof(char16_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);
  const std::u16string answer = ask(u"NotSet");
  std::filesystem::remove_all(std::filesystem::path(reinterpret_cast<const wchar_t*>(apps.c_str())), error);
  EXPECT_EQ(answer, bin);
}

TEST_F(NativeMethod, ANameTheCodePageCannotSpellMatchesNothing) {
  // Not even the values that a best-fit conversion would make of it.
  for (const char16_t* lookAlike : {u"?", u"Zurich", u"Z?rich", u"??"}) {
    setValue(lookAlike, u"C:\\Prod");
  }
  EXPECT_EQ(ask(unrepresentable()), u"");
  const char16_t loneSurrogate[] = {0xD800, 0};
  EXPECT_EQ(ask(loneSurrogate), u"");
  EXPECT_EQ(ask(u"?"), programFolder());  // the look-alike itself is there
}

// The DLL's load notification asks to be spared the per-thread attach and
// detach notifications, and Windows refuses: the C and C++ runtime linked in
// statically gives the DLL static thread-local storage (a TLS directory with
// its callbacks), and DisableThreadLibraryCalls fails for such modules. The
// same call from here shows what DllMain's call gets. If this changes (the
// runtime linked another way), the notes in DllMain and docs/windows.md must
// change with it.
TEST(DllLoadNotification, ThreadCallsStayOnBecauseTheDllHasStaticTls) {
  HMODULE dll = GetModuleHandleA("zor_ebutil.dll");
  ASSERT_NE(dll, nullptr);
  const auto* base = reinterpret_cast<const unsigned char*>(dll);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
  EXPECT_NE(nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_TLS].VirtualAddress, 0u)
      << "zor_ebutil.dll has no TLS directory";
  SetLastError(0);
  EXPECT_FALSE(DisableThreadLibraryCalls(dll));
  // Wine's loader answers a module with static TLS with STATUS_DLL_NOT_FOUND,
  // which reads as ERROR_MOD_NOT_FOUND (126).
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

}  // namespace
