#include "session.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "class_archive.h"
#include "class_path.h"
#include "descriptors.h"
#include "failure.h"
#include "nested_names.h"
#include "platform.h"
#include "text.h"
#include "vm_hooks.h"

#if defined(__SANITIZE_ADDRESS__)
#  define ZOR_REFLECT_LEAK_CHECK 1
#elif defined(__has_feature)
#  if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#    define ZOR_REFLECT_LEAK_CHECK 1
#  endif
#endif
#if defined(ZOR_REFLECT_LEAK_CHECK)
#  include <sanitizer/lsan_interface.h>
#endif

namespace zor_reflect {

namespace {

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

// Whether the VM may be left running as the process ends: whether nothing
// waits for its end. A run that writes the class-data archive has the VM
// write it then; options from the environment (JAVA_TOOL_OPTIONS,
// _JAVA_OPTIONS) may ask the VM for work at its end (a flight recording, an
// agent's last call, a log at exit). zor-reflect's own options ask for none:
// no performance-data file is left to remove. On Windows the VM is stopped as
// before.
bool vmMayBeLeft(bool archiveAtExit) {
#if defined(_WIN32)
  (void)archiveAtExit;
  return false;
#else
  if (archiveAtExit) return false;
  for (const char* name : {"JAVA_TOOL_OPTIONS", "_JAVA_OPTIONS"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return false;
  }
  return true;
#endif
}

}  // namespace

Session::Session(const std::string& helperJar, const std::string& userClassPath, bool batch,
        bool writeArchive) {
  jvmLibrary_ = findJvmLibrary();
  CreateJavaVM create = openJvmLibrary(jvmLibrary_);
  checkRuntimeImage(jvmLibrary_);
  std::string classPath = "-Djava.class.path=" + helperJar;
  std::string expanded = expandWildcards(userClassPath);
  if (!expanded.empty()) classPath += kPathSeparator + expanded;
  unreadable_ = unreadableEntries(expanded);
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
  setVmPhase("starting");
  jint status;
  {
    StartOutput toStderr;
    status = create(&vm_, reinterpret_cast<void**>(&env_), &args);
  }
  if (status != JNI_OK) {
    setVmPhase(nullptr);
    throw Failure{"cannot start the Java VM (JNI error " + std::to_string(status) + ")"};
  }
  setVmPhase("answering");
  archiveAtExit_ = writeArchive;
  cJBJNI::init(env_);
  handler_ = new DescribingHandler(env_);
  cJBJNI::registerExceptionHandler(handler_);
  try {
    if (cJBReflUtil::Instance(env_) == nullptr) throw Failure{"cannot bind the helper classes in " + helperJar};
    bindAdditions();
    // Once per entry and run, whatever the questions: the VM's class loader
    // itself passes such an entry over in silence.
    for (const UnreadableEntry& entry : unreadable_) {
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

std::string Session::explain(cJBExcept& e) {
  const char* message = e.getErrorMessage();
  return handler_->take(std::string(e.getExceptionType()) + " in " + (message != nullptr ? message : "?"));
}

const ClassEntry& Session::lookUp(const std::string& name) {
  auto found = classes_.find(name);
  if (found != classes_.end()) return found->second;
  if (classes_.size() >= kKeptClasses) forgetClasses();
  ClassEntry entry;
  // A nested class written with dots (java.util.Map.Entry) is found under its
  // binary name when no class of the name as written exists, as javap finds
  // it; an error other than "not found" ends the search. A candidate is asked
  // for only when its enclosing class exists (java.util.Map for
  // java.util.Map$Entry), which is remembered: a batch of missing classes in
  // one package costs one lookup a question, not one per dot.
  jclass local = nullptr;
  const std::string written = binaryName(name);
  for (const std::string& candidate : nestedClassNames(written)) {
    if (candidate != written && !classExists(candidate.substr(0, candidate.rfind('$')))) continue;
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

std::vector<Member> Session::members(jclass type, const char* name, cJBReflFlags flags, bool declared) {
  jvalue args[3];
  args[0].l = type;
  args[1].l = newString(name);
  args[2].i = flags.bits;
  std::string lines;
  callText(declared ? describeDeclaredMembers_ : describeMembers_, args, &lines);
  cJBJNI::DeleteLocalRef(env_, args[1].l, "zor-reflect");
  return rowsOf(lines);
}

std::vector<Member> Session::publicMembers(jclass type) {
  if (publicHelper_ == nullptr) {
    publicHelper_ = cJBJNI::FindClass(env_, "com/morvik/javab/ReflPublic", cJBJNI::GLOBAL_REF, "zor-reflect");
    describePublic_ = cJBJNI::GetStaticMethodID(env_, publicHelper_, "describePublicMembers",
                                                cJBDescriptor<jstring(jclass)>::value);
  }
  jvalue args[1];
  args[0].l = type;
  jobject answer =
      cJBJNI::CallStaticObjectMethodA(env_, publicHelper_, describePublic_, cJBJNI::LOCAL_REF, "zor-reflect", args);
  return rowsOf(answer != nullptr ? takeText(env_, answer) : std::string());
}

std::vector<Member> Session::rowsOf(const std::string& lines) {
  std::vector<Member> rows;
  size_t start = 0;
  while (start < lines.size()) {
    size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    std::string line = lines.substr(start, end - start);
    size_t tab = line.find('\t');
    Member row;
    Member::Kind kind;
    if (tab != std::string::npos && Member::kindOf(line.substr(0, tab), &kind) &&
        describedMember(kind, line.substr(tab + 1), &row)) {
      rows.push_back(row);
    }
    start = end + 1;
  }
  return rows;
}

bool Session::selected(bool method, jclass type, const char* name, const char* detail, cJBReflFlags flags,
                       Member* row) {
  cJBReflMember member = method ? cJBReflUtil::getMethodMember(env_, type, name, detail, flags)
                                : cJBReflUtil::getFieldMember(env_, type, name, detail, flags);
  if (!member) return false;
  *row = Member(method ? Member::Method : Member::Field, member.name(), member.descriptor(), member.modifiers(),
                member.declaringClass());
  return true;
}

std::string Session::notFoundBut(const std::string& name) const {
  std::string entries;
  for (const UnreadableEntry& entry : unreadable_) entries += (entries.empty() ? "" : ", ") + entry.entry;
  return "class " + name + " was not found, but it may be in " +
         (unreadable_.size() == 1 ? "the class path entry that cannot be read: "
                                  : "the class path entries that cannot be read: ") +
         entries;
}

void Session::bindAdditions() {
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
      cJBJNI::GetStaticMethodID(env_, helper_, "getMembersError", cJBDescriptor<jstring(jclass)>::value);
  describeMembers_ = cJBJNI::GetStaticMethodID(env_, helper_, "describeMembers",
                                               cJBDescriptor<jstring(jclass, jstring, jint)>::value);
  describeDeclaredMembers_ = cJBJNI::GetStaticMethodID(env_, helper_, "describeDeclaredMembers",
                                                       cJBDescriptor<jstring(jclass, jstring, jint)>::value);
}

jclass Session::load(const std::string& binary, const std::string& name, std::string* failure) {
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

jobject Session::newString(const char* text) {
  return text != nullptr ? cJBJNI::NewStringUTF(env_, text, cJBJNI::LOCAL_REF) : nullptr;
}

bool Session::callText(jmethodID method, jvalue* args, std::string* out) {
  jobject answer = cJBJNI::CallStaticObjectMethodA(env_, helper_, method, cJBJNI::LOCAL_REF, "zor-reflect", args);
  if (answer == nullptr) return false;
  *out = takeText(env_, answer);
  return true;
}

std::string Session::unescaped(const std::string& text) {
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

bool Session::describedMember(Member::Kind kind, const std::string& line, Member* row) {
  size_t a = line.find('\t');
  size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
  size_t c = b == std::string::npos ? b : line.find('\t', b + 1);
  if (c == std::string::npos) return false;
  *row = Member(kind, unescaped(line.substr(0, a)), unescaped(line.substr(a + 1, b - a - 1)),
                std::atoi(line.substr(b + 1, c - b - 1).c_str()), unescaped(line.substr(c + 1)));
  return true;
}

bool Session::classExists(const std::string& binary) {
  auto known = outers_.find(binary);
  if (known != outers_.end()) return known->second;
  if (outers_.size() >= kKeptClasses) outers_.clear();
  std::string failure;
  jclass local = load(binary, binary, &failure);
  // One that exists but cannot be loaded counts: its nested class's own
  // lookup then tells why.
  bool exists = local != nullptr || !failure.empty();
  cJBJNI::DeleteLocalRef(env_, local, "zor-reflect");
  outers_.emplace(binary, exists);
  return exists;
}

void Session::forgetClasses() {
  for (auto& entry : classes_) cJBJNI::DeleteGlobalRef(env_, entry.second.type, "zor-reflect");
  classes_.clear();
}

void Session::endProcessIfDone(int status) {
  if (vm_ == nullptr || !vmMayBeLeft(archiveAtExit_)) return;
  // The answers' writer has flushed and checked stdout; stderr is unbuffered.
  if (std::fflush(stdout) != 0 || std::fflush(stderr) != 0) return;
  release();
#if defined(ZOR_REFLECT_LEAK_CHECK)
  // The sanitizer's leak check runs when a process exits, which this skips.
  __lsan_do_leak_check();
#endif
  std::_Exit(status);
}

void Session::release() {
  forgetClasses();
  cJBJNI::DeleteGlobalRef(env_, loader_, "zor-reflect");
  cJBJNI::DeleteGlobalRef(env_, helper_, "zor-reflect");
  if (publicHelper_ != nullptr) cJBJNI::DeleteGlobalRef(env_, publicHelper_, "zor-reflect");
  cJBJNI::DeleteGlobalRef(env_, classClass_, "zor-reflect");
  cJBReflUtil::Cleanup(env_);
  cJBJNI::registerExceptionHandler(nullptr);
  cJBJNI::cleanup();
  delete handler_;
  handler_ = nullptr;
}

void Session::finish() {
  if (vm_ == nullptr) return;
  release();
  setVmPhase(archiveAtExit_ ? "writing the class-data archive" : "stopping");
  vm_->DestroyJavaVM();
  setVmPhase(nullptr);
  vm_ = nullptr;
}

}  // namespace zor_reflect
