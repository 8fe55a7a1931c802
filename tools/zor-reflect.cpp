// zor-reflect: answers questions about Java classes, methods, fields and
// constructors from the command line, one at a time or in bulk. It starts a
// Java VM with the library's helper jar on the class path, loads the classes
// asked about without initialising them (no code of theirs runs), and asks
// every question through cJBReflUtil and the helper classes.
#include <zor_ebutil/zor_ebutil.h>

#include "zor-reflect/class_archive.h"
#include "zor-reflect/class_path.h"
#include "zor-reflect/modifiers.h"
#include "zor-reflect/nested_names.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#  include <fcntl.h>
#  include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

const char kUsage[] =
    "usage: zor-reflect [OPTIONS] class NAME\n"
    "       zor-reflect [OPTIONS] method CLASS NAME [SIGNATURE]\n"
    "       zor-reflect [OPTIONS] field CLASS NAME [TYPE]\n"
    "       zor-reflect [OPTIONS] ctor CLASS [SIGNATURE]\n"
    "       zor-reflect [OPTIONS] members [--declared] CLASS [NAME]\n"
    "       zor-reflect [OPTIONS] batch [--file FILE]\n"
    "       zor-reflect --help | --version\n";

const char kHelpQuestions[] =
    "\n"
    "Answers questions about Java classes through the zor_ebutil reflection helper\n"
    "(cJBReflUtil) in a Java VM started for the purpose. Classes are loaded without\n"
    "being initialised: no code of theirs runs.\n"
    "\n"
    "Questions:\n"
    "  class NAME                     exists: whether the class can be found;\n"
    "                                 name: the class name that getObjectClassName\n"
    "                                 gives for the class object (java.lang.String,\n"
    "                                 [I, java.util.Map$Entry)\n"
    "  method CLASS NAME [SIGNATURE]  classExists: whether CLASS can be found;\n"
    "                                 exists: whether it has a method called NAME;\n"
    "                                 signature: the JNI signature of the one method\n"
    "                                 that NAME and SIGNATURE select; returnType: its\n"
    "                                 return type; static: whether it is static\n"
    "                                 (GetStaticMethodID) or not (GetMethodID);\n"
    "                                 memberName: its name as the class spells it;\n"
    "                                 declaringClass: the class that declares it;\n"
    "                                 uniqueName: the declared name of the one method\n"
    "                                 NAME matches (none for overloads). NAME <init>\n"
    "                                 (in exact case) asks for a constructor\n"
    "  field CLASS NAME [TYPE]        classExists, exists: as for methods;\n"
    "                                 type: the type of the one field that NAME and\n"
    "                                 TYPE select; static, memberName,\n"
    "                                 declaringClass: as for methods; uniqueName: the\n"
    "                                 one field name that NAME matches; ambiguous:\n"
    "                                 whether NAME is a field name that two supertypes\n"
    "                                 declare, which selects none\n"
    "  ctor CLASS [SIGNATURE]         exists: whether the class can be found;\n"
    "                                 signature: the JNI signature of the one\n"
    "                                 constructor that SIGNATURE selects\n"
    "  members CLASS [NAME]           every field, constructor and method of the class\n"
    "                                 (declared and inherited; with --declared, those\n"
    "                                 it declares, as javap -p lists them), or those\n"
    "                                 called NAME: kind, modifiers (access: public,\n"
    "                                 protected, package or private; static, final,\n"
    "                                 abstract, native, synthetic, bridge), name,\n"
    "                                 descriptor, type (the field or return type) and\n"
    "                                 the declaring class\n"
    "  batch                          questions from standard input (or --file), one\n"
    "                                 per line in the same words as on the command\n"
    "                                 line (quote with '...' or \"...\"); one answer\n"
    "                                 per line, all from one Java VM; a line holds\n"
    "                                 at most 1 MiB\n"
    "\n"
    "Class names may be dotted or slashed (java.util.Map$Entry, java/lang/String);\n"
    "a nested class may be written with a dot (java.util.Map.Entry) when no class\n"
    "of that name exists. A method name that several methods share, asked without\n"
    "a signature, is answered with their number (overloads).\n"
    "Signatures and types are JNI descriptors: (ILjava/lang/String;)V, I,\n"
    "[Ljava/lang/Object;. The return type may be left out of a signature: (I); a\n"
    "return type given must match. A type may also be a class name.\n"
    "Arguments may match by widening (a short for an int, a String for an Object);\n"
    "names match in any case unless --exact-case is given (the spelling as asked\n"
    "selects first), and inherited members count. Without a signature or type, a\n"
    "name that several members share selects none. A malformed signature, type or\n"
    "class name is a usage error.\n"
    "\n"
    "Options:\n"
    "  --json             JSON instead of text: one object per answer on one line,\n"
    "                     with the keys of the text output (an absent answer is\n"
    "                     null); members gives one object per member\n"
    "  --exact-case       names match with exact case only\n"
    "  --declared         members: only the members the class declares itself\n"
    "  -cp PATH, --class-path PATH, --classpath PATH\n"
    "                     the class path of the classes asked about, separated as\n"
    "                     the platform separates paths; without it, CLASSPATH, and\n"
    "                     without that the working directory. An entry DIR/* (or *)\n"
    "                     stands for the .jar and .JAR files in DIR. An entry that\n"
    "                     exists but cannot be read is a warning, and a class not\n"
    "                     found while one is there is a failure\n"
    "  --file FILE        batch: read the questions from FILE\n"
    "  --write-class-archive\n"
    "                     answer, then write the helper classes' class-data\n"
    "                     archive beside the helper jar, which later runs start\n"
    "                     from (the build and the installation write it)\n"
    "  --version          the version of zor-reflect\n"
    "  --help, -h         this text\n"
    "A '--' ends the options.\n"
    "\n"
    "Output: without --json, one line \"key: value\" per key, \"(none)\" for an\n"
    "absent answer and yes or no for exists and static; members gives a table. In a\n"
    "batch, the keys of one answer stand on one line, separated by tabs, and a bad\n"
    "line is answered \"error: line N: ...\" ({\"line\": N, \"error\": ...} in JSON).\n"
    "Text is written as UTF-8; control characters and backslashes are escaped\n"
    "(\\n, \\t, \\\\, \\xHH, \\uHHHH).\n"
    "\n"
    "Exit status: 0 when everything asked was found (uniqueName, told for\n"
    "information, does not count), 1 when something was not,\n"
    "2 for a usage error or a failure (no Java VM, no helper jar, a Java exception,\n"
    "a class that cannot be loaded or whose members cannot be read, an output that\n"
    "cannot be written); a failure is told in one line on stderr. A batch exits 2\n"
    "if a line was bad or failed, else 1 if something was not found, else 0.\n"
    "\n"
    "Environment:\n";

using zor_reflect::classArchiveFor;
using zor_reflect::classPathOfEnvironment;
using zor_reflect::expandWildcards;
using zor_reflect::kPathSeparator;

// Ends the question (or the run) with one line on stderr and exit status 2.
struct Failure {
  std::string message;
};

// A command line, or a batch line, that zor-reflect cannot take.
struct UsageError {
  std::string message;
};

// ---- platform: arguments, the program's own path, the Java VM library -----------
// (kept apart so that each platform's version stays small)

#if defined(_WIN32)
// UTF-8 text as UTF-16; empty when it cannot be converted.
std::wstring wideFromUtf8(const std::string& utf8) {
  const int length = static_cast<int>(utf8.size());
  const int wideLength = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring wide(static_cast<size_t>(wideLength > 0 ? wideLength : 0), L'\0');
  if (wideLength > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, &wide[0], wideLength);
  return wide;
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
  for (int i = 1; i < count; ++i) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(n > 0 ? static_cast<size_t>(n) : 1, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, &arg[0], n, nullptr, nullptr);
    arg.resize(std::strlen(arg.c_str()));
    args.push_back(arg);
  }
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

using CreateJavaVM = jint(JNICALL*)(JavaVM**, void**, void*);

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

// ---- text: command-line UTF-8 in, the VM's modified UTF-8 out ------------------

void appendUtf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// UTF-8 text as the VM's modified UTF-8 (characters beyond the BMP become
// surrogate pairs). False for text that is not well-formed UTF-8.
bool toModifiedUtf8(const std::string& in, std::string& out) {
  out.clear();
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const unsigned char* end = p + in.size();
  while (p < end) {
    unsigned char b = *p;
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || end - p <= extra) return false;
    unsigned long cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    static const unsigned long kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (cp == 0) {
      out += "\xC0\x80";  // modified UTF-8 has no zero byte
    } else if (cp >= 0x10000) {
      appendUtf8(out, 0xD800 + ((cp - 0x10000) >> 10));
      appendUtf8(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out.append(reinterpret_cast<const char*>(p), static_cast<size_t>(extra) + 1);
    }
    p += extra + 1;
  }
  return true;
}

// The code points of modified UTF-8 text from the VM, surrogate pairs joined;
// a lone surrogate stays as it is, a malformed byte becomes U+FFFD.
std::vector<unsigned long> decodeModifiedUtf8(const std::string& text) {
  std::vector<unsigned long> units;
  const auto* p = reinterpret_cast<const unsigned char*>(text.c_str());
  const unsigned char* end = p + text.size();
  while (p < end) {
    unsigned char b = *p;
    if (b < 0x80) {
      units.push_back(b);
      ++p;
    } else if ((b & 0xE0) == 0xC0 && end - p > 1 && (p[1] & 0xC0) == 0x80) {
      units.push_back(((b & 0x1FUL) << 6) | (p[1] & 0x3F));
      p += 2;
    } else if ((b & 0xF0) == 0xE0 && end - p > 2 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
      units.push_back(((b & 0x0FUL) << 12) | ((p[1] & 0x3FUL) << 6) | (p[2] & 0x3F));
      p += 3;
    } else if ((b & 0xF8) == 0xF0 && end - p > 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80 &&
               (p[3] & 0xC0) == 0x80) {
      // Plain UTF-8 beyond the BMP: not from the VM, but from zor-reflect's own messages.
      unsigned long cp = ((b & 0x07UL) << 18) | ((p[1] & 0x3FUL) << 12) | ((p[2] & 0x3FUL) << 6) | (p[3] & 0x3F);
      units.push_back(0xD800 + ((cp - 0x10000) >> 10));
      units.push_back(0xDC00 + ((cp - 0x10000) & 0x3FF));
      p += 4;
    } else {
      units.push_back(0xFFFD);
      ++p;
    }
  }
  std::vector<unsigned long> points;
  for (size_t i = 0; i < units.size(); ++i) {
    unsigned long u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      points.push_back(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      points.push_back(u);
    }
  }
  return points;
}

bool isSurrogate(unsigned long cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

bool isAscii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Text for a terminal: UTF-8 with control characters, backslashes, lone
// surrogates and line separators escaped, so that what a name holds can
// never pass for another line or key of the answer. Without `backslashes`,
// a backslash stays as it is (a message on stderr, which may name a Windows
// path, needs only to stay one line).
std::string plainText(const std::string& modified, bool backslashes = true) {
  std::string out;
  bool plain = isAscii(modified);
  for (char c : modified) {
    if (c < 0x20 || c == 0x7F || (c == '\\' && backslashes)) plain = false;
  }
  if (plain) return modified;
  for (unsigned long cp : decodeModifiedUtf8(modified)) {
    char escaped[24];
    switch (cp) {
      case '\\': out += backslashes ? "\\\\" : "\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
          std::snprintf(escaped, sizeof escaped, "\\x%02lx", cp);
          out += escaped;
        } else if (isSurrogate(cp) || cp == 0x2028 || cp == 0x2029) {
          std::snprintf(escaped, sizeof escaped, "\\u%04lx", cp);
          out += escaped;
        } else {
          appendUtf8(out, cp);
        }
    }
  }
  return out;
}

void appendJson(std::string& out, const std::string& modified) {
  out += '"';
  bool plain = isAscii(modified);
  for (char c : modified) {
    if (c < 0x20 || c == '"' || c == '\\') plain = false;
  }
  if (plain) {
    out += modified;
    out += '"';
    return;
  }
  for (unsigned long cp : decodeModifiedUtf8(modified)) {
    switch (cp) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (cp < 0x20 || isSurrogate(cp) || cp == 0x2028 || cp == 0x2029) {
          char escaped[24];
          std::snprintf(escaped, sizeof escaped, "\\u%04lx", cp);
          out += escaped;
        } else {
          appendUtf8(out, cp);
        }
    }
  }
  out += '"';
}

std::string jsonString(const std::string& modified) {
  std::string out;
  appendJson(out, modified);
  return out;
}

// Messages hold the text they quote as it is; it is escaped once, when the
// message is written (plainText on stderr and in text, JSON escapes in JSON).
std::string inQuotes(const std::string& modified) { return "'" + modified + "'"; }

// ---- descriptors, as the helper classes read them ------------------------------------

// Whether s[from, to) is a non-empty class name of non-empty parts separated by
// '.' or '/'.
bool isClassName(const std::string& s, size_t from, size_t to) {
  if (from >= to) return false;
  bool partStart = true;
  for (size_t i = from; i < to; ++i) {
    char c = s[i];
    if (c == '.' || c == '/') {
      if (partStart) return false;
      partStart = true;
    } else if (std::strchr(";[()<>", c) != nullptr) {
      return false;
    } else {
      partStart = false;
    }
  }
  return !partStart;
}

// Index just past the field descriptor that starts at i, or npos.
size_t typeEnd(const std::string& s, size_t i) {
  while (i < s.size() && s[i] == '[') ++i;
  if (i >= s.size()) return std::string::npos;
  if (std::strchr("ZBCSIJFD", s[i]) != nullptr) return i + 1;
  if (s[i] == 'L') {
    size_t semi = s.find(';', i);
    if (semi != std::string::npos && isClassName(s, i + 1, semi)) return semi + 1;
  }
  return std::string::npos;
}

// Why `sig` is no method signature ("(ILjava/lang/String;)V" or "(I)"), or ""
// when it is one; *returnType gets the return type given, or "".
std::string signatureProblem(const std::string& sig, std::string* returnType) {
  returnType->clear();
  if (sig.empty() || sig[0] != '(') return "it does not start with '('";
  size_t i = 1;
  while (i < sig.size() && sig[i] != ')') {
    size_t end = typeEnd(sig, i);
    if (end == std::string::npos) return "no parameter type at " + inQuotes(sig.substr(i));
    i = end;
  }
  if (i >= sig.size()) return "')' is missing";
  ++i;
  if (i == sig.size()) return "";
  size_t end = sig[i] == 'V' ? i + 1 : typeEnd(sig, i);
  if (end == std::string::npos) return "no return type at " + inQuotes(sig.substr(i));
  if (end != sig.size()) return "text after the return type: " + inQuotes(sig.substr(end));
  *returnType = sig.substr(i);
  return "";
}

// A field type is a descriptor ("I", "[[D", "Ljava/lang/String;") or a class name.
bool isFieldType(const std::string& type) {
  if (type.empty() || type == "V") return false;
  return typeEnd(type, 0) == type.size() || isClassName(type, 0, type.size());
}

// The name Class.forName takes for a dotted or slashed class name, an "Lname;"
// descriptor or an array descriptor; "" for anything else.
std::string binaryName(const std::string& name) {
  std::string result;
  if (name.empty()) return result;
  if (name[0] == '[' || (name[0] == 'L' && name.back() == ';' && name.size() > 2)) {
    if (typeEnd(name, 0) != name.size()) return result;
    result = name[0] == '[' ? name : name.substr(1, name.size() - 2);
  } else if (isClassName(name, 0, name.size())) {
    result = name;
  }
  std::replace(result.begin(), result.end(), '/', '.');
  return result;
}

// ---- the command line and batch lines ---------------------------------------------------

struct Question {
  std::string verb;               // class, method, field, ctor, members
  std::vector<std::string> args;  // modified UTF-8
  bool exactCase = false;
  bool declared = false;  // members: what the class declares itself only
};

struct Options {
  bool json = false;
  bool help = false;
  bool version = false;
  bool exactCase = false;
  bool declared = false;
  bool classPathGiven = false;
  std::string classPath;
  bool fileGiven = false;
  std::string file;
  bool writeArchive = false;
  std::vector<std::string> words;  // the question and its arguments, as modified UTF-8
};

// Checks a question's words and makes it; throws UsageError.
Question makeQuestion(const std::vector<std::string>& words, bool exactCase, bool declared) {
  if (words.empty()) throw UsageError{"no question given"};
  struct Arity {
    const char* verb;
    size_t least, most;
  };
  static const Arity kArities[] = {
      {"class", 1, 1}, {"method", 2, 3}, {"field", 2, 3}, {"ctor", 1, 2}, {"members", 1, 2}};
  Question q;
  q.verb = words[0];
  q.args.assign(words.begin() + 1, words.end());
  q.exactCase = exactCase;
  q.declared = declared;
  const Arity* arity = nullptr;
  for (const Arity& a : kArities) {
    if (q.verb == a.verb) arity = &a;
  }
  if (arity == nullptr) throw UsageError{"unknown question " + inQuotes(q.verb)};
  if (declared && q.verb != "members") throw UsageError{"--declared is an option of members"};
  if (q.args.size() < arity->least || q.args.size() > arity->most) {
    throw UsageError{"wrong number of arguments for '" + q.verb + "'"};
  }
  for (size_t i = 0; i < q.args.size(); ++i) {
    // An empty signature or type would be taken for none at all.
    if (q.args[i].empty()) throw UsageError{"argument " + std::to_string(i + 1) + " of '" + q.verb + "' is empty"};
  }
  if (binaryName(q.args[0]).empty()) throw UsageError{inQuotes(q.args[0]) + " is not a class name"};
  bool ctor = q.verb == "ctor" || (q.verb == "method" && q.args[1] == "<init>");
  const std::string* signature = q.verb == "ctor" ? (q.args.size() > 1 ? &q.args[1] : nullptr)
                                 : q.verb == "method" && q.args.size() > 2 ? &q.args[2]
                                                                           : nullptr;
  if (signature != nullptr) {
    std::string returnType;
    std::string problem = signatureProblem(*signature, &returnType);
    if (!problem.empty()) throw UsageError{inQuotes(*signature) + " is not a JNI method signature: " + problem};
    if (ctor && !returnType.empty() && returnType != "V") {
      throw UsageError{"a constructor returns V, not " + returnType + ": " + inQuotes(*signature)};
    }
  }
  if (q.verb == "field" && q.args.size() > 2 && !isFieldType(q.args[2])) {
    throw UsageError{inQuotes(q.args[2]) + " is not a JNI field type or class name"};
  }
  return q;
}

// Reads the options and words of a command line (or, with `batchLine`, of one
// batch line, which takes only --exact-case, --declared and --). Throws UsageError.
Options parseWords(const std::vector<std::string>& args, bool batchLine) {
  Options options;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      auto value = [&](const char* name) {
        if (i + 1 == args.size()) throw UsageError{std::string(name) + " needs a value"};
        return args[++i];
      };
      auto prefixed = [&](const char* prefix) { return arg.compare(0, std::strlen(prefix), prefix) == 0; };
      if (arg == "--") {
        optionsEnded = true;
      } else if (arg == "--exact-case") {
        options.exactCase = true;
      } else if (arg == "--declared") {
        options.declared = true;
      } else if (batchLine) {
        throw UsageError{"option " + arg + " is not taken in a batch line"};
      } else if (arg == "--help" || arg == "-h") {
        options.help = true;
      } else if (arg == "--version") {
        options.version = true;
      } else if (arg == "--json") {
        options.json = true;
      } else if (arg == "-cp" || arg == "--classpath" || arg == "--class-path") {
        options.classPath = value(arg.c_str());
        options.classPathGiven = true;
      } else if (prefixed("--classpath=") || prefixed("--class-path=")) {
        options.classPath = arg.substr(arg.find('=') + 1);
        options.classPathGiven = true;
      } else if (arg == "--write-class-archive") {
        options.writeArchive = true;
      } else if (arg == "--file") {
        options.file = value("--file");
        options.fileGiven = true;
      } else if (prefixed("--file=")) {
        options.file = arg.substr(7);
        options.fileGiven = true;
      } else {
        throw UsageError{"unknown option " + arg};
      }
      continue;
    }
    std::string modified;
    if (!toModifiedUtf8(arg, modified)) throw UsageError{"argument " + std::to_string(i + 1) + " is not UTF-8 text"};
    options.words.push_back(modified);
  }
  return options;
}

// The words of a batch line: separated by blanks, '...' and "..." quote (in
// "...", a backslash escapes " and \). Throws UsageError.
std::vector<std::string> splitLine(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) return words;
    std::string word;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
      char c = line[i++];
      if (c == '\'' || c == '"') {
        bool closed = false;
        while (i < line.size()) {
          char d = line[i++];
          if (d == c) {
            closed = true;
            break;
          }
          if (c == '"' && d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) d = line[i++];
          word += d;
        }
        if (!closed) throw UsageError{std::string("a quote (") + c + ") is not closed"};
      } else {
        word += c;
      }
    }
    words.push_back(word);
  }
}

// ---- the helper jar --------------------------------------------------------------------

// The jar this copy of zor-reflect uses unless ZOR_EBUTIL_JAR says otherwise:
// the build tree's jar for the program in the build tree, else the installed
// one, relative to the program's directory.
fs::path defaultHelperJar(const char* argv0) {
  std::error_code error;
  fs::path directory = executablePath(argv0).parent_path();
  if (fs::equivalent(directory, ZOR_REFLECT_BUILD_DIR, error) && !error) return ZOR_REFLECT_BUILD_JAR;
  return (directory / ZOR_REFLECT_INSTALLED_JAR).lexically_normal();
}

std::string findHelperJar(const char* argv0) {
  std::string chosen = environment("ZOR_EBUTIL_JAR");
  std::error_code error;
  if (!chosen.empty()) {
    if (!fs::is_regular_file(chosen, error)) throw Failure{"ZOR_EBUTIL_JAR names " + chosen + ", which is not a file"};
    return chosen;
  }
  fs::path jar = defaultHelperJar(argv0);
  if (!fs::is_regular_file(jar, error)) throw Failure{"cannot find " + jar.string() + " (set ZOR_EBUTIL_JAR)"};
  return jar.string();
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

// ---- Java strings and exceptions ----------------------------------------------------

// The text of the Java string `answer`, a local reference that this deletes,
// as modified UTF-8.
std::string takeText(JNIEnv* env, jobject answer) {
  auto string = static_cast<jstring>(answer);
  const char* chars = cJBJNI::GetStringUTFChars(env, string, nullptr, "zor-reflect");
  std::string result = chars;
  cJBJNI::ReleaseStringUTFChars(env, string, chars, "zor-reflect");
  cJBJNI::DeleteLocalRef(env, answer, "zor-reflect");
  return result;
}

// Keeps a one-line description of the last Java exception that a wrapper
// met (the throwable and its causes, as toString gives them), and whether it
// was a ClassNotFoundException.
class DescribingHandler : public cJBExceptionHandler {
public:
  explicit DescribingHandler(JNIEnv* env) : env_(env) {}
  ~DescribingHandler() override {}

  void handleException(jthrowable throwable) override {
    if (busy_) return;  // the description's own calls failed
    busy_ = true;
    last_ = describe(throwable);
    busy_ = false;
  }

  // The description, or `fallback` when no Java exception was seen.
  std::string take(const std::string& fallback) {
    std::string text = last_.empty() ? fallback : last_;
    last_.clear();
    notFound_ = false;
    return text;
  }

  // Whether the last exception was a ClassNotFoundException.
  bool lastWasNotFound() const { return notFound_; }

private:
  std::string text(jobject object, jmethodID method) {
    jobject answer = cJBJNI::CallObjectMethodA(env_, object, method, cJBJNI::LOCAL_REF, "zor-reflect", nullptr);
    return answer != nullptr ? takeText(env_, answer) : "";
  }

  std::string describe(jthrowable throwable) {
    try {
      jclass notFound = cJBJNI::IsInstanceOf(env_, throwable, "java/lang/ClassNotFoundException");
      notFound_ = notFound != nullptr;
      cJBJNI::DeleteLocalRef(env_, notFound, "zor-reflect");
      jclass type = cJBJNI::FindClass(env_, "java/lang/Throwable", cJBJNI::LOCAL_REF, "zor-reflect");
      jmethodID toString = cJBJNI::GetMethodID(env_, type, "toString", "()Ljava/lang/String;");
      jmethodID getCause = cJBJNI::GetMethodID(env_, type, "getCause", "()Ljava/lang/Throwable;");
      std::string result = text(throwable, toString);
      jobject cause = cJBJNI::CallObjectMethodA(env_, throwable, getCause, cJBJNI::LOCAL_REF, "zor-reflect", nullptr);
      for (int depth = 0; cause != nullptr && depth < 4; ++depth) {
        result += ", caused by " + text(cause, toString);
        jobject next = cJBJNI::CallObjectMethodA(env_, cause, getCause, cJBJNI::LOCAL_REF, "zor-reflect", nullptr);
        cJBJNI::DeleteLocalRef(env_, cause, "zor-reflect");
        cause = next;
      }
      cJBJNI::DeleteLocalRef(env_, cause, "zor-reflect");
      cJBJNI::DeleteLocalRef(env_, type, "zor-reflect");
      return result;
    } catch (...) {
      return "a Java exception that could not be described";
    }
  }

  JNIEnv* env_;
  std::string last_;
  bool notFound_ = false;
  bool busy_ = false;
};

// ---- the VM and the helper -----------------------------------------------------------

// One member as the helper describes it.
struct MemberRow {
  std::string kind;  // field, ctor, method
  std::string name;
  std::string descriptor;
  bool isStatic = false;
  int modifiers = 0;  // java.lang.reflect.Modifier's bits, with the class file's synthetic and bridge bits
  std::string declaringClass;

  // "public static final": the access and the modifiers a JNI caller cares for.
  std::string modifiersText() const { return zor_reflect::modifiersText(modifiers, kind != "field"); }

  // The field type, or the return type of a method or constructor.
  std::string type() const {
    size_t close = descriptor.rfind(')');
    return close == std::string::npos ? descriptor : descriptor.substr(close + 1);
  }
};

// A class asked about: loaded (without initialising it) or not found.
struct ClassEntry {
  jclass type = nullptr;  // global reference; null when there is no such class
  std::string failure;    // why it cannot be loaded or its members cannot be read
  std::string name;       // the binary name it was found under (java.util.Map$Entry for java.util.Map.Entry)
};

// The VM's options for a run, beside the class path; none changes an answer.
// No run writes the VM's performance-data file (hsperfdata), which only
// monitoring tools read. A single question lives some tens of milliseconds,
// too short for the optimising compiler to pay back: the quick one alone
// compiles. A batch may run long and keeps both. The helper classes come from
// their class-data archive when its record vouches for it (the VM maps an
// archive blindly: one cut short or changed would crash it); the VM then
// checks it against the jar and the JDK itself and, when it finds it stale,
// loads from the jar as without it, with its messages about the archive
// turned off so that nothing reaches the output. Without a sound archive no
// archive option is given at all (a missing one would also turn off the JDK's
// own). `writeArchive` makes the run write the archive at its end instead.
// They are HotSpot's options; another VM (ZOR_REFLECT_JVM) ignores them.
std::vector<std::string> vmRunOptions(bool batch, const std::string& helperJar, const std::string& jvmLibrary,
                                      bool writeArchive) {
  std::vector<std::string> options{"-XX:-UsePerfData"};
  if (!batch) options.push_back("-XX:TieredStopAtLevel=1");
  const std::string archive = classArchiveFor(helperJar);
  if (writeArchive) {
    options.push_back("-XX:ArchiveClassesAtExit=" + archive);
  } else if (zor_reflect::archiveIsSound(archive, helperJar, jvmLibrary)) {
    options.push_back("-XX:SharedArchiveFile=" + archive);
    options.push_back("-Xshare:auto");
  } else {
    return options;
  }
  options.push_back("-Xlog:cds*=off");
  options.push_back("-Xlog:class+path=off");
  return options;
}

// ---- the VM's own output and its own end of the process ----------------------------

// What the VM is doing while zor-reflect waits for it, told when the VM ends
// the process by itself; null while no VM runs.
const char* g_vmPhase = nullptr;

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

// Until the VM has read its hooks, whatever it prints to stdout goes to
// stderr: fd 1 is stderr's for the extent of the start.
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

class Session {
public:
  Session(const std::string& helperJar, const std::string& userClassPath, bool batch = false,
          bool writeArchive = false) {
    jvmLibrary_ = findJvmLibrary();
    CreateJavaVM create = openJvmLibrary(jvmLibrary_);
    checkRuntimeImage(jvmLibrary_);
    std::string classPath = "-Djava.class.path=" + helperJar;
    std::string expanded = expandWildcards(userClassPath);
    if (!expanded.empty()) classPath += kPathSeparator + expanded;
    unreadable_ = zor_reflect::unreadableEntries(expanded);
    std::vector<std::string> runOptions = vmRunOptions(batch, helperJar, jvmLibrary_, writeArchive);
    std::vector<JavaVMOption> options{{const_cast<char*>(classPath.c_str()), nullptr}};
    for (std::string& option : runOptions) options.push_back({&option[0], nullptr});
    for (const JavaVMOption& hook : vmHookOptions()) options.push_back(hook);
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    // Only the -XX run options can be unknown to a VM: the class path is standard.
    args.ignoreUnrecognized = JNI_TRUE;
    g_vmPhase = "starting";
    jint status;
    {
      StartOutput toStderr;
      status = create(&vm_, reinterpret_cast<void**>(&env_), &args);
    }
    if (status != JNI_OK) {
      g_vmPhase = nullptr;
      throw Failure{"cannot start the Java VM (JNI error " + std::to_string(status) + ")"};
    }
    g_vmPhase = "answering";
    archiveAtExit_ = writeArchive;
    cJBJNI::init(env_);
    handler_ = new DescribingHandler(env_);
    cJBJNI::registerExceptionHandler(handler_);
    try {
      if (cJBReflUtil::Instance(env_) == nullptr) throw Failure{"cannot bind the helper classes in " + helperJar};
      bindAdditions();
      // Once per entry and run, whatever the questions: the VM's class loader
      // itself passes such an entry over in silence.
      for (const zor_reflect::UnreadableEntry& entry : unreadable_) {
        tell(plainText("warning: the class path entry " + entry.entry + " cannot be read (" + entry.why +
                           "); no class is found in it",
                       false));
      }
    } catch (cJBExcept& e) {
      std::string why = handler_->take(e.getErrorMessage() != nullptr ? e.getErrorMessage() : "");
      finish();
      throw Failure{"cannot bind the helper classes in " + helperJar + ": " + why};
    } catch (...) {
      finish();
      throw;
    }
  }
  ~Session() { finish(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  JNIEnv* env() const { return env_; }

  // The Java VM library the session loaded.
  const std::string& jvmLibrary() const { return jvmLibrary_; }

  // What a wrapper's exception has to say, with the Java exception behind it.
  std::string explain(cJBExcept& e) {
    const char* message = e.getErrorMessage();
    return handler_->take(std::string(e.getExceptionType()) + " in " + (message != nullptr ? message : "?"));
  }

  // The class of that name, loaded once and kept; entry.type is null when
  // there is no such class. A class that is not found while a class path
  // entry cannot be read may be in that entry: no answer can be given, and
  // that is its failure.
  const ClassEntry& lookUp(const std::string& name) {
    auto found = classes_.find(name);
    if (found != classes_.end()) return found->second;
    if (classes_.size() >= kKeptClasses) forgetClasses();
    ClassEntry entry;
    // A nested class written with dots (java.util.Map.Entry) is found under
    // its binary name when no class of the name as written exists, as javap
    // finds it; an error other than "not found" ends the search.
    jclass local = nullptr;
    for (const std::string& candidate : zor_reflect::nestedClassNames(binaryName(name))) {
      local = load(candidate, name, &entry.failure);
      if (local != nullptr) entry.name = candidate;
      if (local != nullptr || !entry.failure.empty()) break;
    }
    if (local == nullptr && entry.failure.empty() && !unreadable_.empty()) entry.failure = notFoundBut(name);
    if (local != nullptr) {
      entry.type = static_cast<jclass>(cJBJNI::NewGlobalRef(env_, local, "zor-reflect"));
      cJBJNI::DeleteLocalRef(env_, local, "zor-reflect");
      if (entry.type == nullptr) throw Failure{"cannot keep a reference to class " + name};
      jvalue args[1];
      args[0].l = entry.type;
      std::string problem;
      try {
        callText(describeError_, args, &problem);
      } catch (cJBExcept& e) {
        problem = explain(e);
      }
      if (!problem.empty()) entry.failure = "cannot read the members of class " + name + ": " + problem;
    }
    return classes_.emplace(name, entry).first->second;
  }

  // The members that describeMembers lists (describeDeclaredMembers with
  // `declared`: what the class itself declares, as javap -p lists it); a null
  // name lists all.
  std::vector<MemberRow> members(jclass type, const char* name, cJBReflFlags flags, bool declared = false) {
    jvalue args[3];
    args[0].l = type;
    args[1].l = newString(name);
    args[2].i = flags.bits;
    std::string lines;
    callText(declared ? describeDeclaredMembers_ : describeMembers_, args, &lines);
    cJBJNI::DeleteLocalRef(env_, args[1].l, "zor-reflect");
    std::vector<MemberRow> rows;
    size_t start = 0;
    while (start < lines.size()) {
      size_t end = lines.find('\n', start);
      if (end == std::string::npos) end = lines.size();
      std::string line = lines.substr(start, end - start);
      size_t tab = line.find('\t');
      MemberRow row;
      row.kind = line.substr(0, tab);
      if (tab != std::string::npos && describedMember(line.substr(tab + 1), &row)) rows.push_back(row);
      start = end + 1;
    }
    return rows;
  }

  // The one method (or field) that the name and the signature (or type)
  // select under the flags, as cJBReflUtil's member queries tell it.
  bool selected(bool method, jclass type, const char* name, const char* detail, cJBReflFlags flags, MemberRow* row) {
    cJBReflMember member = method ? cJBReflUtil::getMethodMember(env_, type, name, detail, flags)
                                  : cJBReflUtil::getFieldMember(env_, type, name, detail, flags);
    row->kind = method ? "method" : "field";
    if (!member) return false;
    row->name = member.name();
    row->descriptor = member.descriptor();
    row->isStatic = member.isStatic();
    row->modifiers = member.modifiers();
    row->declaringClass = member.declaringClass();
    return true;
  }

private:
  // Why a class that was not found has no answer: the entries it may be in.
  std::string notFoundBut(const std::string& name) const {
    std::string entries;
    for (const zor_reflect::UnreadableEntry& entry : unreadable_) entries += (entries.empty() ? "" : ", ") + entry.entry;
    return "class " + name + " was not found, but it may be in " +
           (unreadable_.size() == 1 ? "the class path entry that cannot be read: "
                                    : "the class path entries that cannot be read: ") +
           entries;
  }

  void bindAdditions() {
    classClass_ = cJBJNI::FindClass(env_, "java/lang/Class", cJBJNI::GLOBAL_REF, "zor-reflect");
    forName_ = cJBJNI::GetStaticMethodID(env_, classClass_, "forName",
                                         "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;");
    jclass loaderClass = cJBJNI::FindClass(env_, "java/lang/ClassLoader", cJBJNI::LOCAL_REF, "zor-reflect");
    jmethodID systemLoader =
        cJBJNI::GetStaticMethodID(env_, loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
    loader_ = cJBJNI::CallStaticObjectMethodA(env_, loaderClass, systemLoader, cJBJNI::GLOBAL_REF, "zor-reflect",
                                              nullptr);
    cJBJNI::DeleteLocalRef(env_, loaderClass, "zor-reflect");
    // The additions to the helper classes that zor-reflect uses besides cJBReflUtil.
    helper_ = cJBJNI::FindClass(env_, "com/morvik/javab/ReflObject", cJBJNI::GLOBAL_REF, "zor-reflect");
    describeError_ =
        cJBJNI::GetStaticMethodID(env_, helper_, "getMembersError", "(Ljava/lang/Class;)Ljava/lang/String;");
    describeMembers_ = cJBJNI::GetStaticMethodID(env_, helper_, "describeMembers",
                                                 "(Ljava/lang/Class;Ljava/lang/String;I)Ljava/lang/String;");
    describeDeclaredMembers_ = cJBJNI::GetStaticMethodID(env_, helper_, "describeDeclaredMembers",
                                                         "(Ljava/lang/Class;Ljava/lang/String;I)Ljava/lang/String;");
  }

  // Class.forName(binary, false, the system loader), which loads and links
  // the class but runs none of its code: a local reference, or null. A class
  // that is not found leaves *failure empty; any other error is told there,
  // under the name as asked.
  jclass load(const std::string& binary, const std::string& name, std::string* failure) {
    jvalue args[3];
    args[0].l = newString(binary.c_str());
    args[1].z = JNI_FALSE;
    args[2].l = loader_;
    jclass type = nullptr;
    try {
      type = static_cast<jclass>(
          cJBJNI::CallStaticObjectMethodA(env_, classClass_, forName_, cJBJNI::LOCAL_REF, "zor-reflect", args));
    } catch (cJBExcept& e) {
      bool notFound = handler_->lastWasNotFound();
      std::string why = explain(e);
      if (!notFound) *failure = "cannot load class " + name + ": " + why;
    }
    cJBJNI::DeleteLocalRef(env_, args[0].l, "zor-reflect");
    return type;
  }

  jobject newString(const char* text) {
    return text != nullptr ? cJBJNI::NewStringUTF(env_, text, cJBJNI::LOCAL_REF) : nullptr;
  }

  // Calls a String-returning method of the helper; false for a null answer.
  bool callText(jmethodID method, jvalue* args, std::string* out) {
    jobject answer = cJBJNI::CallStaticObjectMethodA(env_, helper_, method, cJBJNI::LOCAL_REF, "zor-reflect", args);
    if (answer == nullptr) return false;
    *out = takeText(env_, answer);
    return true;
  }

  // A field of a description line with the helper's escapes undone: "\\\\",
  // "\\t" and "\\n" stand for a backslash, a tab and a line feed, which the
  // class file allows in names.
  static std::string unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c == '\\' && i + 1 < text.size()) {
        char next = text[++i];
        c = next == 't' ? '\t' : next == 'n' ? '\n' : next;
      }
      out += c;
    }
    return out;
  }

  // Reads "name \t descriptor \t modifiers \t declaring class".
  static bool describedMember(const std::string& line, MemberRow* row) {
    size_t a = line.find('\t');
    size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
    size_t c = b == std::string::npos ? b : line.find('\t', b + 1);
    if (c == std::string::npos) return false;
    row->name = unescaped(line.substr(0, a));
    row->descriptor = unescaped(line.substr(a + 1, b - a - 1));
    row->modifiers = std::atoi(line.substr(b + 1, c - b - 1).c_str());
    row->isStatic = (row->modifiers & 0x0008) != 0;  // Modifier.STATIC
    row->declaringClass = unescaped(line.substr(c + 1));
    return true;
  }

  // A batch asks many questions about one class, so classes stay loaded
  // between questions; at most this many, so that a batch of ever new class
  // names keeps neither global references nor names without bound.
  static constexpr size_t kKeptClasses = 4096;

  void forgetClasses() {
    for (auto& entry : classes_) cJBJNI::DeleteGlobalRef(env_, entry.second.type, "zor-reflect");
    classes_.clear();
  }

  void finish() {
    if (vm_ == nullptr) return;
    forgetClasses();
    cJBJNI::DeleteGlobalRef(env_, loader_, "zor-reflect");
    cJBJNI::DeleteGlobalRef(env_, helper_, "zor-reflect");
    cJBJNI::DeleteGlobalRef(env_, classClass_, "zor-reflect");
    cJBReflUtil::Cleanup(env_);
    cJBJNI::registerExceptionHandler(nullptr);
    cJBJNI::cleanup();
    delete handler_;
    handler_ = nullptr;
    g_vmPhase = archiveAtExit_ ? "writing the class-data archive" : "stopping";
    vm_->DestroyJavaVM();
    g_vmPhase = nullptr;
    vm_ = nullptr;
  }

  std::string jvmLibrary_;
  std::vector<zor_reflect::UnreadableEntry> unreadable_;  // the user class path's
  JavaVM* vm_ = nullptr;
  JNIEnv* env_ = nullptr;
  bool archiveAtExit_ = false;
  DescribingHandler* handler_ = nullptr;
  jclass classClass_ = nullptr;
  jmethodID forName_ = nullptr;
  jobject loader_ = nullptr;
  jclass helper_ = nullptr;
  jmethodID describeError_ = nullptr;
  jmethodID describeMembers_ = nullptr;
  jmethodID describeDeclaredMembers_ = nullptr;
  std::map<std::string, ClassEntry> classes_;
};

// ---- answers ---------------------------------------------------------------------------

// One key of an answer.
struct Item {
  // Echo: what was asked. Exists: yes/no, no means not found. Bool: yes/no or
  // absent. Text: a text or absent. Extra: a text told for information only.
  enum Kind { Echo, Exists, Bool, Text, Extra } kind;

  Item(Kind k, std::string itemKey, bool isPresent, std::string itemValue, bool isNumber = false)
      : kind(k), key(std::move(itemKey)), present(isPresent), value(std::move(itemValue)), number(isNumber) {}

  std::string key;
  bool present;
  std::string value;  // modified UTF-8; "1" or "" for Exists and Bool
  bool number = false;  // a value that is a number: in JSON without quotes
  std::string note;     // what an absent Text says in text instead of "(none)"
};

struct Answer {
  std::vector<Item> items;
  bool listing = false;  // a members answer: the rows below
  std::vector<MemberRow> rows;

  void echo(const char* key, const std::string& value) { items.push_back({Item::Echo, key, true, value}); }
  void exists(const char* key, bool value) { items.push_back({Item::Exists, key, true, value ? "1" : ""}); }
  void flag(const char* key, bool present, bool value) {
    items.push_back({Item::Bool, key, present, value ? "1" : ""});
  }
  void text(const char* key, bool present, const std::string& value) {
    items.push_back({Item::Text, key, present, value});
  }
  // Takes a text the helper allocated, or null for no answer, and gives it back.
  void owned(const char* key, char* value, Item::Kind kind = Item::Text) {
    items.push_back({kind, key, value != nullptr, value != nullptr ? value : ""});
    cJBJNI::freeMemory(value);
  }
  void absent(std::initializer_list<const char*> keys) {
    for (const char* key : keys) items.push_back({Item::Text, key, false, ""});
  }

  bool complete() const {
    for (const Item& item : items) {
      if (item.kind == Item::Exists && item.value.empty()) return false;
      if ((item.kind == Item::Bool || item.kind == Item::Text) && !item.present) return false;
    }
    return !listing || !rows.empty();
  }
};

std::string itemValue(const Item& item, bool json) {
  bool boolean = item.kind == Item::Exists || item.kind == Item::Bool;
  if (!item.present) return json ? "null" : item.note.empty() ? "(none)" : "(" + plainText(item.note) + ")";
  if (item.number && json) return item.value;
  if (boolean) return json ? (item.value.empty() ? "false" : "true") : (item.value.empty() ? "no" : "yes");
  return json ? jsonString(item.value) : plainText(item.value);
}

// A row's modifiers besides its access, as the items of a JSON array.
std::string modifiersJson(const MemberRow& row) {
  std::string out;
  for (const std::string& word : zor_reflect::modifierWords(row.modifiers, row.kind != "field")) {
    out += (out.empty() ? "\"" : ", \"") + word + "\"";
  }
  return out;
}

// The JSON members of one row, without braces.
std::string rowJson(const MemberRow& row) {
  // The same keys for every kind: type is the field type or the return type
  // (V for a constructor), and a constructor is never static.
  return "\"kind\": \"" + row.kind + "\", \"name\": " + jsonString(row.name) + ", \"descriptor\": " +
         jsonString(row.descriptor) + ", \"type\": " + jsonString(row.type()) +
         ", \"static\": " + (row.isStatic && row.kind != "ctor" ? "true" : "false") +
         ", \"declaringClass\": " + jsonString(row.declaringClass) + ", \"access\": \"" +
         zor_reflect::accessWord(row.modifiers) + "\", \"modifiers\": [" + modifiersJson(row) + "]";
}

std::string itemsJson(const Answer& answer) {
  std::string out;
  for (const Item& item : answer.items) {
    if (!out.empty()) out += ", ";
    out += jsonString(item.key) + ": " + itemValue(item, true);
  }
  return out;
}

// The answer as zor-reflect prints it for one question.
std::string render(const Answer& answer, bool json) {
  std::string out;
  if (!answer.listing || answer.rows.empty()) {
    if (json) return "{" + itemsJson(answer) + "}\n";
    for (const Item& item : answer.items) out += item.key + ": " + itemValue(item, false) + "\n";
    return out;
  }
  if (json) {
    for (const MemberRow& row : answer.rows) out += "{\"class\": " + jsonString(answer.items[0].value) + ", " + rowJson(row) + "}\n";
    return out;
  }
  // A table as javap's listing would have it, one member a line.
  std::vector<std::vector<std::string>> cells{{"kind", "modifiers", "name", "descriptor", "type", "declared in"}};
  for (const MemberRow& row : answer.rows) {
    cells.push_back({row.kind, row.modifiersText(), plainText(row.name), plainText(row.descriptor),
                     plainText(row.type()), plainText(row.declaringClass)});
  }
  std::vector<size_t> widths(cells[0].size(), 0);
  for (const auto& line : cells) {
    for (size_t i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], line[i].size());
  }
  for (const auto& line : cells) {
    std::string text;
    for (size_t i = 0; i < line.size(); ++i) {
      text += line[i];
      if (i + 1 < line.size()) text += std::string(widths[i] - line[i].size() + 2, ' ');
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out += text + "\n";
  }
  return out;
}

// The answer on one line, as a batch prints it.
std::string renderLine(const Answer& answer, bool json) {
  if (json) {
    std::string out = "{" + itemsJson(answer);
    if (answer.listing) {
      out += ", \"members\": [";
      for (size_t i = 0; i < answer.rows.size(); ++i) out += (i > 0 ? ", {" : "{") + rowJson(answer.rows[i]) + "}";
      out += "]";
    }
    return out + "}\n";
  }
  std::string out;
  for (const Item& item : answer.items) {
    out += (out.empty() ? "" : "\t") + item.key + ": " + itemValue(item, false);
  }
  for (const MemberRow& row : answer.rows) {
    std::string modifiers = row.modifiersText();
    std::replace(modifiers.begin(), modifiers.end(), ' ', ',');
    out += "\tmember: " + row.kind + (row.kind == "ctor" ? "" : row.isStatic ? " static" : " instance") + " " +
           plainText(row.name) + " " + plainText(row.descriptor) + " " + plainText(row.declaringClass) + " " +
           modifiers;
  }
  return out + "\n";
}

// The flags of one question, given to cJBReflUtil's flags forms: what each
// specified query combines from the flag variables, with exact case when the
// question asks for it, and a checked return type when its signature gives
// one. zor-reflect never changes the flag variables.
struct QuestionFlags {
  bool exactCase = false;
  bool checkReturnType = false;

  cJBReflFlags nameCase() const {
    return exactCase ? cJBReflFlags::METHODNAME_MATCH_EXACTCASE : cJBReflFlags::METHODNAME_MATCH_LOOSE;
  }
  cJBReflFlags returnCheck() const {
    return checkReturnType ? cJBReflFlags::RETURNTYPE_CHECK : cJBReflFlags::RETURNTYPE_NOCHECK;
  }
  // getMethodSignature's and getCtorSignature's: widening, inherited members.
  cJBReflFlags selection() const {
    return returnCheck() | cJBReflFlags::DATA_PROMOTION_MATCH | nameCase() | cJBReflFlags::CHECK_SUPERCLASSES;
  }
  // getMethodReturnType's: the return type, if given, is always checked.
  cJBReflFlags returnType() const {
    return cJBReflFlags::DATA_PROMOTION_MATCH | nameCase() | cJBReflFlags::CHECK_SUPERCLASSES;
  }
  // doesClassHaveMethod's (without its return-type switch) and doesClassHaveField's.
  cJBReflFlags count() const { return cJBReflFlags::RETURNTYPE_NOCHECK | nameCase() | cJBReflFlags::CHECK_SUPERCLASSES; }
  // getMethodNameUniqueMatch's, getFieldNameUniqueMatch's and the listings'.
  cJBReflFlags names() const { return nameCase() | cJBReflFlags::CHECK_SUPERCLASSES; }
  // getFieldType's: exact case always.
  static cJBReflFlags fieldType() {
    return cJBReflFlags::RETURNTYPE_NOCHECK | cJBReflFlags::DATA_PROMOTION_MATCH |
           cJBReflFlags::METHODNAME_MATCH_EXACTCASE | cJBReflFlags::CHECK_SUPERCLASSES;
  }
};

void describeSelection(Answer& answer, bool found, const MemberRow& row) {
  answer.flag("static", found, row.isStatic);
  answer.text("memberName", found, row.name);
  answer.text("declaringClass", found, row.declaringClass);
}

// Whether NAME matches a field name that two supertypes declare, which Java
// calls ambiguous and no field query answers for: among the fields of the
// spelling as asked, else (in loose matching) of any spelling.
bool ambiguousField(Session& session, jclass type, const char* name, bool exactCase) {
  for (int pass = 0; pass < (exactCase ? 1 : 2); ++pass) {
    cJBReflFlags flags = cJBReflFlags::CHECK_SUPERCLASSES | (pass == 0 ? cJBReflFlags::METHODNAME_MATCH_EXACTCASE
                                                                       : cJBReflFlags::METHODNAME_MATCH_LOOSE);
    std::map<std::string, int> seen;
    bool any = false;
    for (const MemberRow& row : session.members(type, name, flags)) {
      if (row.kind != "field") continue;
      any = true;
      if (++seen[row.name] > 1) return true;
    }
    if (any) return false;
  }
  return false;
}

// method CLASS <init> [SIGNATURE]: a constructor, in the words of a method.
void askInit(Session& session, Answer& answer, const Question& q, const ClassEntry& entry,
             const QuestionFlags& flags) {
  JNIEnv* env = session.env();
  const char* signature = q.args.size() > 2 ? q.args[2].c_str() : nullptr;
  std::vector<MemberRow> ctors = session.members(entry.type, "<init>", cJBReflFlags::METHODNAME_MATCH_EXACTCASE);
  answer.exists("exists", !ctors.empty());
  answer.owned("signature", cJBReflUtil::getCtorSignature(env, entry.name.c_str(), signature, flags.selection()));
  const Item selected = answer.items.back();  // a copy: the vector grows below
  answer.text("returnType", selected.present, "V");
  MemberRow row;
  for (const MemberRow& ctor : ctors) {
    if (selected.present && ctor.descriptor == selected.value) row = ctor;
  }
  describeSelection(answer, selected.present, row);
  answer.items.push_back({Item::Extra, "uniqueName", ctors.size() == 1, "<init>"});
}

// The words of a command line that ask `words`, each quoted when the shell
// would take it apart.
std::string commandLine(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    bool plain = !word.empty();
    for (char c : word) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && std::strchr("_.$/-:@%+=,", c) == nullptr) plain = false;
    }
    std::string quoted = word;
    if (!plain) {
      quoted = "'";
      for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
      quoted += "'";
    }
    line += (line.empty() ? "" : " ") + quoted;
  }
  return line;
}

Answer ask(Session& session, const Question& q) {
  JNIEnv* env = session.env();
  const std::string& className = q.args[0];
  Answer answer;
  answer.echo("class", className);
  bool method = q.verb == "method";
  bool member = method || q.verb == "field";
  const char* name = member && q.args.size() > 1 ? q.args[1].c_str() : nullptr;
  const char* detail = member && q.args.size() > 2 ? q.args[2].c_str() : nullptr;
  if (q.verb == "members" && q.args.size() > 1) name = q.args[1].c_str();
  if (q.verb == "ctor" && q.args.size() > 1) detail = q.args[1].c_str();
  if (name != nullptr) answer.echo("name", name);
  std::string returnType;
  if (method && detail != nullptr) signatureProblem(detail, &returnType);
  QuestionFlags flags;
  flags.exactCase = q.exactCase;
  flags.checkReturnType = !returnType.empty();
  try {
    // Whatever local references the question makes (a Java exception that a
    // wrapper met and showed to the handler stays until its frame ends) go
    // with the question.
    cJBLocalFrame frame(env);
    const ClassEntry& entry = session.lookUp(className);
    if (!entry.failure.empty()) throw Failure{entry.failure};
    jclass type = entry.type;
    bool classExists = type != nullptr;
    if (q.verb == "class" || q.verb == "ctor") {
      answer.exists("exists", classExists && cJBReflUtil::doesClassExist(env, entry.name.c_str()) != 0);
      if (!classExists) {
        answer.absent({q.verb == "class" ? "name" : "signature"});
      } else if (q.verb == "class") {
        answer.owned("name", cJBReflUtil::getObjectClassName(env, type));
      } else {
        answer.owned("signature", cJBReflUtil::getCtorSignature(env, entry.name.c_str(), detail, flags.selection()));
      }
      return answer;
    }
    answer.exists("classExists", classExists);
    if (q.verb == "members") {
      answer.listing = true;
      if (classExists) answer.rows = session.members(type, name, flags.names(), q.declared);
      return answer;
    }
    if (!classExists) {
      answer.exists("exists", false);
      if (method) answer.absent({"signature", "returnType"});
      if (!method) answer.absent({"type"});
      answer.absent({"static", "memberName", "declaringClass", "uniqueName"});
      if (!method) answer.absent({"ambiguous"});
      return answer;
    }
    if (method && q.args[1] == "<init>") {
      askInit(session, answer, q, entry, flags);
      return answer;
    }
    MemberRow row;
    // The name as asked selects first; in loose matching, then any spelling.
    const cJBReflFlags spelledFlags = flags.selection() | cJBReflFlags::METHODNAME_MATCH_EXACTCASE;
    if (method) {
      int count = cJBReflUtil::doesClassHaveMethod(env, type, name, flags.count());
      answer.exists("exists", count > 0);
      bool spelled = session.selected(true, type, name, detail, spelledFlags, &row);
      bool found = spelled || session.selected(true, type, name, detail, flags.selection(), &row);
      // The signature and return type of the method selected, asked with
      // exact case when the spelling as asked selected it.
      cJBReflFlags asked = spelled ? cJBReflFlags::METHODNAME_MATCH_EXACTCASE : cJBReflFlags();
      answer.owned("signature", cJBReflUtil::getMethodSignature(env, type, name, detail, flags.selection() | asked));
      // A name that several methods share, asked without a signature: how
      // many, and the question that lists them.
      bool overloaded = !found && detail == nullptr && count > 1;
      if (overloaded) {
        answer.items.back().note = std::to_string(count) + " overloads: " +
                                   commandLine({"zor-reflect", "members", className, name});
      }
      answer.owned("returnType",
                   cJBReflUtil::getMethodReturnType(env, type, name, detail, flags.returnType() | asked));
      describeSelection(answer, found, row);
      answer.owned("uniqueName", cJBReflUtil::getMethodNameUniqueMatch(env, type, name, flags.names()),
                   Item::Extra);
      if (overloaded) answer.items.push_back({Item::Extra, "overloads", true, std::to_string(count), true});
    } else {
      answer.exists("exists", cJBReflUtil::doesClassHaveField(env, type, name, flags.count()) > 0);
      bool found = session.selected(false, type, name, detail, spelledFlags, &row) ||
                   session.selected(false, type, name, detail, flags.selection(), &row);
      // getFieldType matches with exact case: ask it with the field's own spelling.
      answer.owned("type", cJBReflUtil::getFieldType(env, type, found ? row.name.c_str() : name, detail,
                                                     QuestionFlags::fieldType()));
      describeSelection(answer, found, row);
      answer.owned("uniqueName", cJBReflUtil::getFieldNameUniqueMatch(env, type, name, flags.names()), Item::Extra);
      answer.flag("ambiguous", true, !found && ambiguousField(session, type, name, q.exactCase));
    }
  } catch (cJBExcept& e) {
    throw Failure{"the reflection helper failed on " + className + ": " + session.explain(e)};
  }
  return answer;
}

// ---- output -----------------------------------------------------------------------------

// Standard output, buffered; a failed write is a Failure.
class Output {
public:
  void write(const std::string& text) {
    buffer_ += text;
    if (buffer_.size() >= (1 << 16)) flush();
  }
  void flush() {
    if (!buffer_.empty() && !writeUtf8(stdout, buffer_)) fail();
    buffer_.clear();
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) fail();
  }

private:
  [[noreturn]] static void fail() {
    int error = errno;
    throw Failure{std::string("cannot write to standard output: ") + std::strerror(error)};
  }
  std::string buffer_;
};

// ---- batch -------------------------------------------------------------------------------

// The most bytes a batch line may hold, its line end (LF or CR LF) not
// counted. A longer line is answered with an error as soon as it passes the
// limit, and the rest of it is read past, never kept.
constexpr size_t kMaxLineBytes = size_t{1} << 20;

// Reads batch lines from a stream, each at most `limit` bytes.
class LineReader {
public:
  enum Result { Line, TooLong, End };

  explicit LineReader(std::istream& in, size_t limit = kMaxLineBytes) : in_(in), limit_(limit) {}

  // The next line, without its line end, in `line`. TooLong: the line holds
  // more than `limit` bytes; `line` is then empty, and the next call first
  // reads past the rest of that line. End: no line is left.
  Result next(std::string& line) {
    line.clear();
    std::streambuf* buffer = in_.rdbuf();
    if (skipping_) {
      skipping_ = false;
      for (int c = buffer->sbumpc(); c != '\n'; c = buffer->sbumpc()) {
        if (c == std::char_traits<char>::eof()) return End;
      }
    }
    bool any = false;
    for (int c = buffer->sbumpc();; c = buffer->sbumpc()) {
      if (c == std::char_traits<char>::eof()) {
        if (!any) return End;
        break;
      }
      any = true;
      if (c == '\n') break;
      // One byte beyond the limit may still be the CR of a CR LF.
      if (line.size() > limit_) {
        line.clear();
        skipping_ = true;
        return TooLong;
      }
      line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > limit_) {
      line.clear();
      return TooLong;
    }
    return Line;
  }

  // Whether the stream has input waiting that can be read without waiting.
  bool ready() const { return in_.rdbuf()->in_avail() > 0; }

private:
  std::istream& in_;
  size_t limit_;
  bool skipping_ = false;
};

// Answers every line of `in`; the exit status summarises them.
int runBatch(Session& session, std::istream& in, const Options& options, Output& out) {
  int status = 0;
  std::string line;
  LineReader reader(in);
  for (long number = 1;; ++number) {
    // The answers so far go out before zor-reflect waits for more input, so
    // that a program that asks one question at a time gets its answer.
    if (!reader.ready()) out.flush();
    LineReader::Result read = reader.next(line);
    if (read == LineReader::End) break;
    std::string message;
    try {
      if (read == LineReader::TooLong) {
        throw UsageError{"the line is longer than " + std::to_string(kMaxLineBytes) + " bytes"};
      }
      Options words = parseWords(splitLine(line), true);
      Question q = makeQuestion(words.words, options.exactCase || words.exactCase, options.declared || words.declared);
      Answer answer = ask(session, q);
      out.write(renderLine(answer, options.json));
      if (!answer.complete()) status = std::max(status, 1);
      continue;
    } catch (const UsageError& e) {
      message = e.message;
    } catch (const Failure& e) {
      message = e.message;
    }
    status = 2;
    if (options.json) {
      out.write("{\"line\": " + std::to_string(number) + ", \"error\": " + jsonString(message) + "}\n");
    } else {
      out.write("error: line " + std::to_string(number) + ": " + plainText(message) + "\n");
    }
    // The rest of an overlong line may never end (/dev/zero): its answer goes out now.
    if (read == LineReader::TooLong) out.flush();
  }
  if (in.bad()) throw Failure{"cannot read the questions: " + std::string(std::strerror(errno))};
  return status;
}

std::string helpText(const char* argv0) {
  std::string jar;
  try {
    jar = defaultHelperJar(argv0).string();
  } catch (const std::exception&) {
    jar = ZOR_REFLECT_INSTALLED_JAR;
  }
  return std::string(kUsage) + kHelpQuestions +
         "  ZOR_EBUTIL_JAR   the helper jar to use, instead of\n"
         "                   " + jar + "\n"
         "  CLASSPATH        the class path when no class path option is given\n"
#if defined(_WIN32)
         "  JAVA_HOME        the JDK or JRE whose Java VM to load (bin\\server\\jvm.dll);\n"
         "                   without it or ZOR_REFLECT_JVM there is no Java VM: no\n"
         "                   jvm.dll is looked for in the working folder or on PATH\n"
         "  ZOR_REFLECT_JVM  the Java VM library to load, by its full path, before\n"
         "                   JAVA_HOME\n";
#else
         "  JAVA_HOME        the JDK or JRE whose Java VM to load, instead of\n"
         "                   " ZOR_REFLECT_JVM_LIBRARY "\n"
         "                   (the JDK found when zor-reflect was built)\n"
         "  ZOR_REFLECT_JVM  the Java VM library to load, before all of these\n";
#endif
}

// After a run with --write-class-archive: the record of the archive that the
// VM wrote as it ended, without which no run takes the archive. A VM that
// wrote none leaves nothing to record. Throws Failure when the record cannot
// be written, and then removes the archive, of no use without it.
void recordClassArchive(const std::string& helperJar, const std::string& jvmLibrary) {
  const std::string archive = classArchiveFor(helperJar);
  std::error_code error;
  if (!fs::is_regular_file(archive, error)) return;
  const std::string why = zor_reflect::writeArchiveRecord(archive, helperJar, jvmLibrary);
  if (why.empty()) return;
  fs::remove(archive, error);
  throw Failure{"cannot record the class-data archive: " + why};
}

int run(int argc, char** argv) {
  Options options;
  Question question;
  bool batch = false;
  try {
    options = parseWords(argumentsAsUtf8(argc, argv), false);
    if (!options.help && !options.version) {
      batch = !options.words.empty() && options.words[0] == "batch";
      if (batch && options.words.size() > 1) throw UsageError{"batch takes no arguments (the questions come from its input)"};
      if (options.fileGiven && !batch) throw UsageError{"--file is an option of batch"};
      if (!batch) question = makeQuestion(options.words, options.exactCase, options.declared);
    }
  } catch (const UsageError& e) {
    tell(plainText(e.message, false) + " (see zor-reflect --help)");
    return 2;
  }
  Output out;
  try {
    if (options.help || options.version) {
      out.write(options.help ? helpText(argv[0]) : "zor-reflect " ZOR_REFLECT_VERSION "\n");
      out.flush();
      return 0;
    }
    std::ifstream file;
    if (batch && options.fileGiven) {
      file.open(options.file);
      if (!file) throw Failure{"cannot read " + options.file + ": " + std::strerror(errno)};
    }
    std::string classPath = options.classPathGiven ? classPathForVm(options.classPath) : classPathOfEnvironment();
    std::string helperJar = findHelperJar(argv[0]);
    if (options.writeArchive) {
      // The VM will not write over a read-only archive, and the old record
      // must not outlive it; a failed removal (none there) is no error. The
      // jar itself (a link to it under the archive's name) is never removed
      // or written over.
      std::error_code error;
      const std::string archive = classArchiveFor(helperJar);
      if (fs::equivalent(archive, helperJar, error)) {
        throw Failure{"the class-data archive " + archive + " would be the helper jar itself"};
      }
      fs::remove(archive, error);
      fs::remove(zor_reflect::archiveRecordFor(archive), error);
    }
    int status;
    std::string jvmLibrary;
    {
      // The VM writes the archive when it ends, with the session.
      Session session(helperJar, classPath, batch, options.writeArchive);
      jvmLibrary = session.jvmLibrary();
      if (batch) {
        status = runBatch(session, options.fileGiven ? static_cast<std::istream&>(file) : std::cin, options, out);
      } else {
        Answer answer = ask(session, question);
        out.write(render(answer, options.json));
        status = answer.complete() ? 0 : 1;
      }
      out.flush();
    }
    if (options.writeArchive) recordClassArchive(helperJar, jvmLibrary);
    return status;
  } catch (const Failure& e) {
    tell(plainText(e.message, false));
    return 2;
  } catch (const std::exception& e) {
    tell(e.what());
    return 2;
  }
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

}  // namespace

int main(int argc, char** argv) {
  if (!standardStreamsOpen()) return 2;
  std::ios::sync_with_stdio(false);
  return run(argc, argv);
}
