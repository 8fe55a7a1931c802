// The VM session: a Java VM started with the helper jar and the user's class
// path, the helper bound, the classes asked about loaded (never initialised)
// and the helper's descriptions of their members.
#pragma once

#include <jni.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include <zor_ebutil/zor_ebutil.h>

#include "answer.h"
#include "class_path.h"
#include "describer.h"

namespace zor_reflect {

/// A class asked about: loaded (without initialising it) or not found.
struct ClassEntry {
  jclass type = nullptr;  // global reference; null when there is no such class
  std::string failure;    // why it cannot be loaded or its members cannot be read
  std::string name;       // the binary name it was found under (java.util.Map$Entry for java.util.Map.Entry)
};

/// A Java VM with the helper classes bound, for the rest of the session. The
/// constructor throws Failure when there is no VM, it cannot start or the
/// helper classes cannot be bound; the destructor ends the VM.
class Session {
public:
  Session(const std::string& helperJar, const std::string& userClassPath, bool batch = false,
          bool writeArchive = false);
  ~Session() { finish(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  JNIEnv* env() const { return env_; }

  // The Java VM library the session loaded.
  const std::string& jvmLibrary() const { return jvmLibrary_; }

  // What a wrapper's exception has to say, with the Java exception behind it.
  std::string explain(cJBExcept& e);

  // The class of that name, loaded once and kept; entry.type is null when
  // there is no such class. A class that is not found while a class path
  // entry cannot be read may be in that entry: no answer can be given, and
  // that is its failure.
  const ClassEntry& lookUp(const std::string& name);

  // The members that describeMembers lists (describeDeclaredMembers with
  // `declared`: what the class itself declares, as javap -p lists it); a null
  // name lists all.
  std::vector<Member> members(jclass type, const char* name, cJBReflFlags flags, bool declared = false);

  // The public members, declared and inherited, that the helper's
  // describePublicMembers lists (ReflPublic, bound on first use).
  std::vector<Member> publicMembers(jclass type);

  // The one method (or field) that the name and the signature (or type)
  // select under the flags, as cJBReflUtil's member queries tell it.
  bool selected(bool method, jclass type, const char* name, const char* detail, cJBReflFlags flags,
                Member* row);

  // Ends the process at once with `status`, without stopping the VM, when
  // nothing waits for the VM's end (see session.cpp): its shutdown would only
  // cost time. Otherwise returns, and the destructor stops the VM. Every
  // output must be complete before the call; nothing after it runs.
  void endProcessIfDone(int status);

private:
  // Why a class that was not found has no answer: the entries it may be in.
  std::string notFoundBut(const std::string& name) const;

  void bindAdditions();

  // Class.forName(binary, false, the system loader), which loads and links
  // the class but runs none of its code: a local reference, or null. A class
  // that is not found leaves *failure empty; any other error is told there,
  // under the name as asked.
  jclass load(const std::string& binary, const std::string& name, std::string* failure);

  jobject newString(const char* text);

  // Calls a String-returning method of the helper; false for a null answer.
  bool callText(jmethodID method, jvalue* args, std::string* out);

  // A field of a description line with the helper's escapes undone: "\\\\",
  // "\\t" and "\\n" stand for a backslash, a tab and a line feed, which the
  // class file allows in names.
  static std::string unescaped(const std::string& text);

  // The rows of description lines ("kind \t" and a member each).
  static std::vector<Member> rowsOf(const std::string& lines);

  // Reads "name \t descriptor \t modifiers \t declaring class".
  static bool describedMember(Member::Kind kind, const std::string& line, Member* row);

  // A batch asks many questions about one class, so classes stay loaded
  // between questions; at most this many, so that a batch of ever new class
  // names keeps neither global references nor names without bound.
  static constexpr size_t kKeptClasses = 4096;

  void forgetClasses();

  // Whether a class of that binary name exists (loaded or not), as the
  // enclosing class of a nested candidate; remembered for the session, at
  // most kKeptClasses names at a time, with no reference kept.
  bool classExists(const std::string& binary);

  // Gives back the references, the helper binding and the exception handler.
  void release();

  void finish();

  std::string jvmLibrary_;
  std::vector<UnreadableEntry> unreadable_;  // the user class path's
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
  jclass publicHelper_ = nullptr;
  jmethodID describePublic_ = nullptr;
  std::map<std::string, ClassEntry> classes_;
  std::map<std::string, bool> outers_;  // classExists's answers
};

}  // namespace zor_reflect
