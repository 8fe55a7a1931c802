#include "help.h"

#include <exception>
#include <string>

#include "helper_jar.h"

namespace zor_reflect {

namespace {

// The synopsis, one line per question, with the options that belong to a single question
// (--declared, --file, --register, -o) shown beside it; the general ones are covered by [OPTIONS].
// Continuation lines are indented by seven spaces, the width of "usage: ", so that the program
// names line up. Nothing ties this list to the longer descriptions in kHelpQuestions: a new
// question needs a line here and a paragraph there, or the two disagree.
const char kUsage[] =
    "usage: zor-reflect [OPTIONS] class NAME\n"
    "       zor-reflect [OPTIONS] method CLASS NAME [SIGNATURE]\n"
    "       zor-reflect [OPTIONS] field CLASS NAME [TYPE]\n"
    "       zor-reflect [OPTIONS] ctor CLASS [SIGNATURE]\n"
    "       zor-reflect [OPTIONS] members [--declared] CLASS [NAME]\n"
    "       zor-reflect [OPTIONS] batch [--file FILE]\n"
    "       zor-reflect [OPTIONS] native CLASS [--register]\n"
    "       zor-reflect [OPTIONS] gen CLASS... [-o FILE]\n"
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
    "  native CLASS                   the native methods that CLASS declares: name,\n"
    "                                 descriptor, static, the JNI function names\n"
    "                                 (shortName, longName) and the C prototype as\n"
    "                                 javac -h writes it; with --register, C source\n"
    "                                 of a JNINativeMethod table for RegisterNatives\n"
    "  gen CLASS...                   a C++17 header of accessors, on zor_ebutil's\n"
    "                                 typed calls, for the public constructors,\n"
    "                                 methods and fields of the classes, to standard\n"
    "                                 output or with -o to FILE (written whole or\n"
    "                                 not at all)\n"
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
    "  --register         native: a RegisterNatives table instead of the blocks\n"
    "  -o FILE, --output FILE\n"
    "                     gen: write the header to FILE: whole or not at all\n"
    "                     (through a link to its file; a device or FIFO as it\n"
    "                     is); never over a file the run reads\n"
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

}  // namespace

// Needs no Java VM and no jar on disk. It asks defaultHelperJar rather than findHelperJar, because
// the latter throws Failure when the file is missing, which is just when a user may need the help,
// and because it would give the value of ZOR_EBUTIL_JAR, whereas the text has to name what is used
// when that variable is not set. The result is built anew on every call.
std::string helpText(const char* argv0) {
  std::string jar;
  try {
    // defaultHelperJar works out a path without checking that a jar is there, so the help can name
    // a file that does not exist yet. In the build tree this is the build's jar; elsewhere it is
    // the installed jar's path joined to the program's directory and normalised.
    jar = defaultHelperJar(argv0).string();
  } catch (const std::exception&) {
    // Reached when the program's own location or the conversion of the path to text fails with a
    // standard exception. The installed jar's path is then shown as the build configured it, not
    // joined to a directory, which still tells the reader what to look for.
    jar = ZOR_REFLECT_INSTALLED_JAR;
  }
  // The std::string conversion has to come first, as two character arrays cannot be joined with +.
  // Neighbouring literals are merged by the compiler before any + is applied, so
  // ZOR_REFLECT_JVM_LIBRARY must be a macro that expands to a string literal; it is needed outside
  // Windows only. The jar stands on a line of its own so that a long path does not push the text
  // beside it out of its column, which here begins after 19 characters. Each branch of the #if
  // ends the statement itself.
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

std::string versionText() { return "zor-reflect " ZOR_REFLECT_VERSION "\n"; }

}  // namespace zor_reflect
