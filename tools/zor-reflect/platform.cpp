#include "platform.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <system_error>
#include <vector>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#  include <fcntl.h>
#  include <unistd.h>
#endif

#include "base/detail/utf.h"
#include "failure.h"

namespace fs = std::filesystem;

namespace zor_reflect {

#if defined(_WIN32)
static_assert(sizeof(wchar_t) == sizeof(std::uint16_t), "Windows' wide characters are UTF-16 units");

// UTF-8 text as UTF-16, with the library's one codec; a malformed sequence
// is U+FFFD.
std::wstring wideFromUtf8(const std::string& utf8) {
  zor_ebutil_detail::Utf16 units;
  zor_ebutil_detail::utf8ToUtf16(utf8.data(), utf8.size(), units);
  return std::wstring(units.begin(), units.end());
}

// UTF-16 text (zero-terminated) as UTF-8, with the library's one codec; a
// lone surrogate is U+FFFD.
static std::string utf8FromWide(const wchar_t* wide) {
  const zor_ebutil_detail::Utf16 units(wide, wide + std::wcslen(wide));
  std::string utf8;
  zor_ebutil_detail::utf16ToUtf8(units.data(), units.size(), utf8);
  return utf8;
}
#endif

// The command-line arguments after the program name, as UTF-8 text. Windows
// keeps them as UTF-16, whatever the ANSI code page can spell.
std::vector<std::string> argumentsAsUtf8(int argc, char** argv) {
#if defined(_WIN32)
  (void)argc;
  (void)argv;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) throw UsageError{"cannot read the command line"};
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(utf8FromWide(wide[i]));
  LocalFree(wide);
  return args;
#else
  return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

// The class path of the command line (UTF-8) as the Java VM reads option
// strings: in the platform's default encoding, which is the ANSI code page on
// Windows (elsewhere the arguments are already in it). A character that the
// code page cannot represent is a failure, never a '?' or a best-fit
// look-alike, which would name another folder.
std::string classPathForVm(const std::string& utf8) {
#if defined(_WIN32)
  const UINT codePage = GetACP();
  if (utf8.empty() || codePage == CP_UTF8) return utf8;
  const std::wstring wide = wideFromUtf8(utf8);
  const int wideLength = static_cast<int>(wide.size());
  BOOL usedDefault = FALSE;
  const int length = wideLength <= 0 ? 0
      : WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, nullptr, 0, nullptr,
                            &usedDefault);
  std::string ansi(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0 && !usedDefault) {
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, &ansi[0], length, nullptr,
                        &usedDefault);
  }
  if (length <= 0 || usedDefault) {
    throw Failure{"the class path " + utf8 + " has characters that the ANSI code page (" +
                  std::to_string(codePage) + ") cannot represent, and the Java VM reads it in that code page"};
  }
  return ansi;
#else
  return utf8;
#endif
}

// Writes UTF-8 text to stdout or stderr. A Windows console shows UTF-8 bytes
// in its own code page, so it gets the text as UTF-16 (WriteConsoleW); a file
// or a pipe gets the UTF-8 bytes, as everywhere else. False when the text
// cannot be written.
bool writeUtf8(std::FILE* stream, const std::string& text) {
#if defined(_WIN32)
  HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
    if (std::fflush(stream) != 0) return false;
    const std::wstring wide = wideFromUtf8(text);
    // In pieces that a console takes at once, never between the halves of a
    // surrogate pair.
    for (size_t at = 0; at < wide.size();) {
      size_t piece = std::min<size_t>(wide.size() - at, 8192);
      if (at + piece < wide.size() && wide[at + piece - 1] >= 0xD800 && wide[at + piece - 1] <= 0xDBFF) --piece;
      DWORD written = 0;
      if (!WriteConsoleW(handle, wide.data() + at, static_cast<DWORD>(piece), &written, nullptr) || written == 0) {
        errno = EIO;
        return false;
      }
      at += written;
    }
    return true;
  }
#endif
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

// A failure or usage error: one line on stderr.
void tell(const std::string& message) { writeUtf8(stderr, "zor-reflect: " + message + "\n"); }

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

fs::path executablePath(const char* argv0) {
  std::error_code error;
#if defined(_WIN32)
  char buffer[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  if (length > 0 && length < MAX_PATH) return fs::path(std::string(buffer, length));
#else
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (!error) return self;
#endif
  return fs::absolute(fs::path(argv0), error);
}

#if defined(__x86_64__)
#  define ZOR_JDK8_ARCH "amd64"
#elif defined(__i386__)
#  define ZOR_JDK8_ARCH "i386"
#elif defined(__aarch64__)
#  define ZOR_JDK8_ARCH "aarch64"
#elif defined(__arm__)
#  define ZOR_JDK8_ARCH "arm"
#elif defined(__powerpc64__) && defined(__LITTLE_ENDIAN__)
#  define ZOR_JDK8_ARCH "ppc64le"
#elif defined(__powerpc64__)
#  define ZOR_JDK8_ARCH "ppc64"
#elif defined(__s390x__)
#  define ZOR_JDK8_ARCH "s390x"
#endif

// Where a JDK or JRE installed at `home` keeps its Java VM library.
std::vector<fs::path> jvmLibrariesUnder(const fs::path& home) {
#if defined(_WIN32)
  return {home / "bin" / "server" / "jvm.dll", home / "jre" / "bin" / "server" / "jvm.dll",
          home / "bin" / "client" / "jvm.dll"};
#else
  std::vector<fs::path> libraries{home / "lib" / "server" / "libjvm.so", home / "jre" / "lib" / "server" / "libjvm.so",
                                  home / "lib" / "client" / "libjvm.so"};
#  if defined(ZOR_JDK8_ARCH)
  // JDK 8 and older keep it under a directory named for the architecture:
  // jre/lib/amd64/server in a JDK, lib/amd64/server in a JRE.
  for (const char* kind : {"server", "client"}) {
    libraries.push_back(home / "jre" / "lib" / ZOR_JDK8_ARCH / kind / "libjvm.so");
    libraries.push_back(home / "lib" / ZOR_JDK8_ARCH / kind / "libjvm.so");
  }
#  endif
  return libraries;
#endif
}

#if defined(_WIN32)
// Whether `path` names a file by its full path (C:\..., C:/... or \\server\...),
// not a name that the DLL search order would complete.
bool isFullWindowsPath(const std::string& path) {
  auto separator = [](char c) { return c == '\\' || c == '/'; };
  if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
      separator(path[2])) {
    return true;
  }
  return path.size() >= 3 && separator(path[0]) && separator(path[1]);
}

// jvm.dll by its full path only, so that a jvm.dll in the working folder or
// on PATH is never the one loaded. Its own dependencies come from its folder
// and the system folders.
HMODULE loadJvmDll(const std::string& path) {
  if (!isFullWindowsPath(path)) {
    throw Failure{"the Java VM library must be named by a full path, not " + path};
  }
  return LoadLibraryExA(path.c_str(), nullptr,
                        LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}
#endif

// A VM of Java 9 or later (HOME/lib/server/libjvm.so) takes its home from
// where its library really is, and ends the process (_exit(1), before it
// reads any option) when that home holds no runtime image: a failure told
// here first, as zor-reflect's own. Other layouts (Java 8's
// jre/lib/ARCH/server) and homes with an image pass. Not on Windows, where
// that failure has not been seen.
void checkRuntimeImage(const std::string& library) {
#if defined(_WIN32)
  (void)library;
#else
  std::error_code error;
  const fs::path real = fs::canonical(library, error);
  if (error) return;  // dlopen tells what is wrong with it
  const fs::path kindDir = real.parent_path();  // server or client
  if (kindDir.parent_path().filename() != "lib") return;
  const fs::path home = kindDir.parent_path().parent_path();
  for (const fs::path& image : {home / "lib" / "modules", home / "modules" / "java.base", home / "lib" / "rt.jar"}) {
    if (fs::exists(image, error)) return;
  }
  throw Failure{"the Java VM " + library + " belongs to an incomplete Java runtime: " + home.string() +
                " has no lib/modules"};
#endif
}

// Loads the library and finds JNI_CreateJavaVM in it; the library stays loaded
// for the rest of the process.
CreateJavaVM openJvmLibrary(const std::string& path) {
  std::string notAJvm = path + " is not a Java VM library (no JNI_CreateJavaVM)";
#if defined(_WIN32)
  HMODULE library = loadJvmDll(path);
  if (library == nullptr) throw Failure{"cannot load the Java VM from " + path};
  auto create = reinterpret_cast<CreateJavaVM>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, "JNI_CreateJavaVM")));
  if (create == nullptr) {
    FreeLibrary(library);
    throw Failure{notAJvm};
  }
#else
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (library == nullptr) {
    const char* why = dlerror();
    throw Failure{std::string("cannot load the Java VM: ") + (why != nullptr ? why : path)};
  }
  auto create = reinterpret_cast<CreateJavaVM>(dlsym(library, "JNI_CreateJavaVM"));
  if (create == nullptr) {
    dlclose(library);
    throw Failure{notAJvm};
  }
#endif
  return create;
}

// The Java VM library when neither ZOR_REFLECT_JVM nor JAVA_HOME is set: the
// one of the JDK found when zor-reflect was built. Windows has none (the build
// machine's JDK is no path of the machine that runs it), and a bare jvm.dll
// would be looked for in the working folder and on PATH.
std::string defaultJvmLibrary() {
#if defined(_WIN32)
  throw Failure{"no Java VM: set JAVA_HOME (its bin\\server\\jvm.dll is loaded) or ZOR_REFLECT_JVM "
                "(the full path of jvm.dll)"};
#else
  return ZOR_REFLECT_JVM_LIBRARY;
#endif
}

// The Java VM library: ZOR_REFLECT_JVM, else the one under JAVA_HOME, else the
// one of the JDK found when zor-reflect was built.
std::string findJvmLibrary() {
  std::string chosen = environment("ZOR_REFLECT_JVM");
  if (!chosen.empty()) return chosen;
  std::string home = environment("JAVA_HOME");
  if (home.empty()) return defaultJvmLibrary();
  std::error_code error;
  std::vector<fs::path> candidates = jvmLibrariesUnder(home);
  for (const fs::path& candidate : candidates) {
    if (fs::is_regular_file(candidate, error)) return candidate.string();
  }
  throw Failure{"JAVA_HOME is " + home + ", which holds no Java VM library (no " + candidates[0].string() + ")"};
}

// Whether standard input, output and error are open. A program started with
// one closed (<&-, >&-) would hand its number to the first file the VM opens
// (its runtime image as the batch's questions, answers written into a file of
// the VM's), so zor-reflect stops first: exit status 2, with a message on
// stderr when stderr is open. Windows keeps no such numbers to hand on.
bool standardStreamsOpen() {
#if defined(_WIN32)
  return true;
#else
  static const char* const kNames[] = {"standard input", "standard output", "standard error"};
  for (int fd = 0; fd < 3; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      if (fd != 2 && fcntl(2, F_GETFD) != -1) {
        tell(std::string(kNames[fd]) + " is closed; give /dev/null for a stream that is not used");
      }
      return false;
    }
  }
  return true;
#endif
}

}  // namespace zor_reflect
