// The platform: arguments, the standard streams, the program's own path and
// the Java VM library (kept together so that each platform's version stays
// small).
#pragma once

#include <jni.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace zor_reflect {

/// The command-line arguments after the program name, as UTF-8 text (on
/// Windows from the UTF-16 command line). Throws UsageError when Windows
/// cannot give them.
std::vector<std::string> argumentsAsUtf8(int argc, char** argv);

/// The class path of the command line (UTF-8) as the Java VM reads option
/// strings: in the ANSI code page on Windows, as it is elsewhere. Throws
/// Failure for a character the code page cannot represent.
std::string classPathForVm(const std::string& utf8);

/// Writes UTF-8 text to stdout or stderr (a Windows console gets UTF-16);
/// false when it cannot be written.
bool writeUtf8(std::FILE* stream, const std::string& text);

/// A failure or usage error: "zor-reflect: MESSAGE" as one line on stderr.
void tell(const std::string& message);

/// The value of an environment variable, "" when it is not set.
std::string environment(const char* name);

/// The path of the running program (argv0 made absolute when the platform
/// cannot tell).
std::filesystem::path executablePath(const char* argv0);

/// Where a JDK or JRE installed at `home` keeps its Java VM library, in the
/// order they are tried.
std::vector<std::filesystem::path> jvmLibrariesUnder(const std::filesystem::path& home);

/// JNI_CreateJavaVM of a Java VM library.
using CreateJavaVM = jint(JNICALL*)(JavaVM**, void**, void*);

/// Throws Failure when the Java 9 or later VM library `library` belongs to a
/// home without a runtime image, where the VM would end the process before
/// it reads any option (not checked on Windows).
void checkRuntimeImage(const std::string& library);

/// Loads the Java VM library (on Windows by its full path only) and finds
/// JNI_CreateJavaVM in it; the library stays loaded for the rest of the
/// process. Throws Failure.
CreateJavaVM openJvmLibrary(const std::string& path);

/// The Java VM library when neither ZOR_REFLECT_JVM nor JAVA_HOME is set: the
/// one of the JDK found at build time. Throws Failure on Windows, which has
/// none.
std::string defaultJvmLibrary();

/// The Java VM library: ZOR_REFLECT_JVM, else the one under JAVA_HOME, else
/// defaultJvmLibrary(). Throws Failure.
std::string findJvmLibrary();

/// Whether standard input, output and error are open; tells the first closed
/// one on stderr (when that is open) if not. Always true on Windows.
bool standardStreamsOpen();

}  // namespace zor_reflect
