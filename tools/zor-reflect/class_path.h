// The class path of the classes asked about: where it comes from, its
// wildcards, and the entries that exist but cannot be read, which the Java
// VM's class loader passes over without a word.
#pragma once

#include <string>
#include <vector>

namespace zor_reflect {

/// The separator of class path entries: ';' on Windows, ':' elsewhere.
#if defined(_WIN32)
inline constexpr char kPathSeparator = ';';
#else
inline constexpr char kPathSeparator = ':';
#endif

/// The entries of a class path, in order, empty ones included.
std::vector<std::string> classPathEntries(const std::string& classPath);

/// CLASSPATH, or the working directory (".") when it is not set, as javap
/// takes it; set but empty, it stays empty.
std::string classPathOfEnvironment();

/// The class path with each wildcard entry ("DIR/*", or "*" for the working
/// directory; "DIR\\*" too on Windows) replaced by the .jar and .JAR files of
/// its directory, as the java launcher expands them (JNI_CreateJavaVM does
/// not): in name order, subdirectories not searched. A directory without jars
/// gives no entry; one that cannot be read, or an entry that names an existing
/// file called "*", is left as it is.
std::string expandWildcards(const std::string& classPath);

/// A class path entry that exists but that the VM's class loader cannot read.
struct UnreadableEntry {
  std::string entry;  ///< the entry as the class path has it
  std::string why;    ///< why it cannot be read, for a message
};

/// The entries of an expanded class path that exist but cannot be read, each
/// once, in class path order: a folder that cannot be searched, a file that
/// cannot be opened, a file that is not a whole jar or zip file (a jar cut
/// short has no zip directory at its end), and an entry whose existence cannot
/// be told (a folder on its way that cannot be searched). An entry that does
/// not exist is not listed: the VM passes it over as javap does. An empty
/// entry is the working directory. Reads at most the end of each file; throws
/// nothing.
std::vector<UnreadableEntry> unreadableEntries(const std::string& classPath);

}  // namespace zor_reflect
