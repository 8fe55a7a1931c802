// zor-reflect: answers questions about Java classes, methods, fields and
// constructors from the command line. It starts a Java VM with the library's
// helper jar on the class path and asks every question through cJBReflUtil.
#include <zor_ebutil/zor_ebutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

namespace {

namespace fs = std::filesystem;

const char kUsage[] =
    "usage: zor-reflect [--json] [--classpath PATH] class NAME\n"
    "       zor-reflect [--json] [--classpath PATH] method CLASS NAME [SIGNATURE]\n"
    "       zor-reflect [--json] [--classpath PATH] field CLASS NAME [TYPE]\n"
    "       zor-reflect [--json] [--classpath PATH] ctor CLASS [SIGNATURE]\n"
    "       zor-reflect --help\n";

const char kHelp[] =
    "\n"
    "Answers questions about Java classes through the zor_ebutil reflection helper\n"
    "(cJBReflUtil) in a Java VM started for the purpose.\n"
    "\n"
    "Questions:\n"
    "  class NAME                     exists: whether the class can be found;\n"
    "                                 name: the class name that getObjectClassName\n"
    "                                 gives for the class object (java.lang.String,\n"
    "                                 [I, java.util.Map$Entry)\n"
    "  method CLASS NAME [SIGNATURE]  exists: whether CLASS has a method called NAME;\n"
    "                                 signature: the JNI signature of the one method\n"
    "                                 that NAME and SIGNATURE select; returnType: its\n"
    "                                 return type; uniqueName: the declared name of\n"
    "                                 the one method NAME matches (none for overloads)\n"
    "  field CLASS NAME [TYPE]        exists: whether CLASS has a field called NAME;\n"
    "                                 type: the type of the one field that NAME (exact\n"
    "                                 case) and TYPE select; uniqueName: the one field\n"
    "                                 name that NAME matches\n"
    "  ctor CLASS [SIGNATURE]         exists: whether the class can be found;\n"
    "                                 signature: the JNI signature of the one\n"
    "                                 constructor that SIGNATURE selects\n"
    "\n"
    "Class names may be dotted or slashed (java.util.Map$Entry, java/lang/String).\n"
    "Signatures and types are JNI descriptors: (ILjava/lang/String;)V, I,\n"
    "[Ljava/lang/Object;. The return type may be left out of a signature: (I).\n"
    "Arguments may match by widening (a short for an int, a String for an Object);\n"
    "names match in any case unless said otherwise, and inherited members count.\n"
    "Without a signature or type, a name that several members share selects none.\n"
    "The class, method and field questions look the class up with FindClass,\n"
    "which runs its static initialiser; one that fails is a failure. The ctor\n"
    "question and the existence test never initialise a class.\n"
    "\n"
    "Options:\n"
    "  --json            one JSON object per answer, on one line, with the keys\n"
    "                    class, name, exists, signature, returnType, type and\n"
    "                    uniqueName as they apply; an absent answer is null\n"
    "  --classpath PATH  more class path entries for the classes asked about,\n"
    "                    separated as the platform separates them\n"
    "  --help, -h        this text\n"
    "A '--' ends the options.\n"
    "\n"
    "Output: without --json, one line \"key: value\" per key, \"(none)\" for an\n"
    "absent answer and yes or no for exists. Text is written as UTF-8.\n"
    "\n"
    "Exit status: 0 when everything asked was found (uniqueName, told for\n"
    "information, does not count), 1 when something was not,\n"
    "2 for a usage error or a failure (no Java VM, no helper jar, a Java exception,\n"
    "a class that cannot be loaded); a failure is told in one line on stderr.\n"
    "\n"
    "Environment:\n"
    "  ZOR_EBUTIL_JAR   the helper jar to use. Otherwise zor-reflect takes the\n"
    "                   first that exists of " ZOR_REFLECT_INSTALLED_JAR "\n"
    "                   relative to its own directory (an installed zor-reflect)\n"
    "                   and\n"
    "                   " ZOR_REFLECT_BUILD_JAR "\n"
    "                   (the build tree).\n"
#if defined(_WIN32)
    "  ZOR_REFLECT_JVM  the Java VM library to load, instead of\n"
    "                   %JAVA_HOME%\\" ZOR_REFLECT_JVM_LIBRARY "\n"
    "  JAVA_HOME        the JDK (or JRE) whose VM is loaded by default.\n";
#else
    "  ZOR_REFLECT_JVM  the Java VM library to load, instead of\n"
    "                   " ZOR_REFLECT_JVM_LIBRARY "\n"
    "                   (the JDK found when zor-reflect was built).\n";
#endif

#if defined(_WIN32)
const char kPathSeparator = ';';
#else
const char kPathSeparator = ':';
#endif

// Ends the run with one line on stderr and exit status 2.
struct Failure {
  std::string message;
};

// A command line that zor-reflect cannot take.
struct UsageError {
  std::string message;
};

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
    if (cp >= 0x10000) {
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
std::vector<unsigned long> decodeModifiedUtf8(const char* text) {
  std::vector<unsigned long> units;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0) {
    unsigned char b = *p;
    if (b < 0x80) {
      units.push_back(b);
      ++p;
    } else if ((b & 0xE0) == 0xC0 && (p[1] & 0xC0) == 0x80) {
      units.push_back(((b & 0x1FUL) << 6) | (p[1] & 0x3F));
      p += 2;
    } else if ((b & 0xF0) == 0xE0 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
      units.push_back(((b & 0x0FUL) << 12) | ((p[1] & 0x3FUL) << 6) | (p[2] & 0x3F));
      p += 3;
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

std::string plainText(const std::string& modified) {
  std::string out;
  for (unsigned long cp : decodeModifiedUtf8(modified.c_str())) appendUtf8(out, isSurrogate(cp) ? 0xFFFD : cp);
  return out;
}

std::string jsonString(const std::string& modified) {
  std::string out = "\"";
  for (unsigned long cp : decodeModifiedUtf8(modified.c_str())) {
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
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04lx", cp);
          out += escaped;
        } else {
          appendUtf8(out, cp);
        }
    }
  }
  return out + "\"";
}

// ---- the command line -------------------------------------------------------------

struct Options {
  bool json = false;
  bool help = false;
  std::string classPath;
  std::vector<std::string> words;  // the question and its arguments, as modified UTF-8
};

Options parseCommandLine(int argc, char** argv) {
  Options options;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--") {
        optionsEnded = true;
      } else if (arg == "--help" || arg == "-h") {
        options.help = true;
      } else if (arg == "--json") {
        options.json = true;
      } else if (arg == "--classpath") {
        if (i + 1 == argc) throw UsageError{"--classpath needs a value"};
        options.classPath = argv[++i];
      } else if (arg.compare(0, 12, "--classpath=") == 0) {
        options.classPath = arg.substr(12);
      } else {
        throw UsageError{"unknown option " + arg};
      }
      continue;
    }
    std::string modified;
    if (!toModifiedUtf8(arg, modified)) throw UsageError{"argument " + std::to_string(i) + " is not UTF-8 text"};
    options.words.push_back(modified);
  }
  if (options.help) return options;
  if (options.words.empty()) throw UsageError{"no question given"};

  struct Arity {
    const char* question;
    size_t least, most;
  };
  static const Arity kArities[] = {{"class", 1, 1}, {"method", 2, 3}, {"field", 2, 3}, {"ctor", 1, 2}};
  const std::string& question = options.words[0];
  for (const Arity& arity : kArities) {
    if (question != arity.question) continue;
    size_t given = options.words.size() - 1;
    if (given < arity.least || given > arity.most) {
      throw UsageError{"wrong number of arguments for '" + question + "'"};
    }
    for (size_t i = 1; i < options.words.size(); ++i) {
      // An empty signature or type would be taken for none at all.
      if (options.words[i].empty()) {
        throw UsageError{"argument " + std::to_string(i) + " of '" + question + "' is empty"};
      }
    }
    return options;
  }
  throw UsageError{"unknown question '" + plainText(question) + "'"};
}

// ---- finding the jar and the VM ----------------------------------------------------

fs::path executableDirectory(const char* argv0) {
  std::error_code error;
#if defined(_WIN32)
  char buffer[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  if (length > 0 && length < MAX_PATH) return fs::path(std::string(buffer, length)).parent_path();
#else
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (!error) return self.parent_path();
#endif
  return fs::absolute(fs::path(argv0), error).parent_path();
}

std::string findHelperJar(const char* argv0) {
  const char* chosen = std::getenv("ZOR_EBUTIL_JAR");
  std::error_code error;
  if (chosen != nullptr && *chosen != '\0') {
    if (!fs::is_regular_file(chosen, error)) {
      throw Failure{std::string("ZOR_EBUTIL_JAR names ") + chosen + ", which is not a file"};
    }
    return chosen;
  }
  fs::path installed = executableDirectory(argv0) / ZOR_REFLECT_INSTALLED_JAR;
  if (fs::is_regular_file(installed, error)) return installed.lexically_normal().string();
  if (fs::is_regular_file(ZOR_REFLECT_BUILD_JAR, error)) return ZOR_REFLECT_BUILD_JAR;
  throw Failure{"cannot find zor_ebutil.jar (looked for " + installed.lexically_normal().string() +
                " and " ZOR_REFLECT_BUILD_JAR "; set ZOR_EBUTIL_JAR)"};
}

using CreateJavaVM = jint(JNICALL*)(JavaVM**, void**, void*);

CreateJavaVM loadJvm() {
  const char* path = std::getenv("ZOR_REFLECT_JVM");
#if defined(_WIN32)
  // A Windows JDK keeps its VM at bin\server\jvm.dll.
  std::string defaultPath;
  if (path == nullptr || *path == '\0') {
    const char* home = std::getenv("JAVA_HOME");
    if (home == nullptr || *home == '\0') {
      throw Failure{"cannot find the Java VM: set JAVA_HOME (or ZOR_REFLECT_JVM)"};
    }
    defaultPath = home;
    if (defaultPath.back() != '\\' && defaultPath.back() != '/') defaultPath += '\\';
    defaultPath += ZOR_REFLECT_JVM_LIBRARY;
    path = defaultPath.c_str();
  }
#else
  if (path == nullptr || *path == '\0') path = ZOR_REFLECT_JVM_LIBRARY;
#endif
  std::string notAJvm = std::string(path) + " is not a Java VM library (no JNI_CreateJavaVM)";
#if defined(_WIN32)
  HMODULE library = LoadLibraryA(path);
  if (library == nullptr) throw Failure{std::string("cannot load the Java VM from ") + path};
  auto create = reinterpret_cast<CreateJavaVM>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, "JNI_CreateJavaVM")));
  if (create == nullptr) {
    FreeLibrary(library);
    throw Failure{notAJvm};
  }
#else
  void* library = dlopen(path, RTLD_NOW | RTLD_GLOBAL);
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
  // The VM library stays loaded for the rest of the process.
  return create;
}

// ---- Java exceptions ----------------------------------------------------------------

// Keeps a one-line description of the last Java exception that a wrapper
// met: the throwable and its causes, as toString gives them.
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
    return text;
  }

private:
  std::string text(jobject object, jmethodID method) {
    jobject answer = cJBJNI::CallObjectMethodA(env_, object, method, cJBJNI::LOCAL_REF, "zor-reflect", nullptr);
    if (answer == nullptr) return "";
    auto string = static_cast<jstring>(answer);
    const char* chars = cJBJNI::GetStringUTFChars(env_, string, nullptr, "zor-reflect");
    std::string result = plainText(chars);
    cJBJNI::ReleaseStringUTFChars(env_, string, chars, "zor-reflect");
    cJBJNI::DeleteLocalRef(env_, answer, "zor-reflect");
    for (char& c : result) {
      if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    }
    return result;
  }

  std::string describe(jthrowable throwable) {
    try {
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
  bool busy_ = false;
};

// ---- the VM and the helper -----------------------------------------------------------

class Session {
public:
  Session(const std::string& helperJar, const std::string& userClassPath) {
    CreateJavaVM create = loadJvm();
    std::string classPath = "-Djava.class.path=" + helperJar;
    if (!userClassPath.empty()) classPath += kPathSeparator + userClassPath;
    JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 1;
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    jint status = create(&vm_, reinterpret_cast<void**>(&env_), &args);
    if (status != JNI_OK) throw Failure{"cannot start the Java VM (JNI error " + std::to_string(status) + ")"};
    cJBJNI::init(env_);
    handler_ = new DescribingHandler(env_);
    cJBJNI::registerExceptionHandler(handler_);
    try {
      if (cJBReflUtil::Instance(env_) == nullptr) throw Failure{"cannot bind the helper classes in " + helperJar};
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

  // What a wrapper's exception has to say, with the Java exception behind it.
  std::string explain(cJBExcept& e) {
    const char* message = e.getErrorMessage();
    return handler_->take(std::string(e.getExceptionType()) + " in " + (message != nullptr ? message : "?"));
  }

private:
  void finish() {
    if (vm_ == nullptr) return;
    cJBReflUtil::Cleanup(env_);
    cJBJNI::registerExceptionHandler(nullptr);
    cJBJNI::cleanup();
    delete handler_;
    handler_ = nullptr;
    vm_->DestroyJavaVM();
    vm_ = nullptr;
  }

  JavaVM* vm_ = nullptr;
  JNIEnv* env_ = nullptr;
  DescribingHandler* handler_ = nullptr;
};

// ---- answers ---------------------------------------------------------------------------

// One key of an answer: an echo of what was asked, a yes/no, or a text that
// may be absent.
struct Item {
  // Echo: what was asked; Flag, Text: answers; Extra: an answer told for
  // information that does not count toward the exit status.
  enum Kind { Echo, Flag, Text, Extra } kind;
  std::string key;
  bool present;
  std::string value;  // modified UTF-8
};

struct Answer {
  std::vector<Item> items;

  void echo(const char* key, const std::string& value) { items.push_back({Item::Echo, key, true, value}); }
  void flag(const char* key, bool value) { items.push_back({Item::Flag, key, value, ""}); }
  // Takes a text the helper allocated, or null for no answer, and gives it back.
  void text(const char* key, char* value) {
    items.push_back({Item::Text, key, value != nullptr, value != nullptr ? value : ""});
    cJBJNI::freeMemory(value);
  }
  void absent(const char* key) { items.push_back({Item::Text, key, false, ""}); }
  // uniqueName: with overloads there is none, yet the question was answered.
  void extra(const char* key, char* value) {
    text(key, value);
    items.back().kind = Item::Extra;
  }

  bool complete() const {
    for (const Item& item : items) {
      if ((item.kind == Item::Flag || item.kind == Item::Text) && !item.present) return false;
    }
    return true;
  }

  void print(bool json) const {
    std::string out;
    if (json) {
      out = "{";
      for (const Item& item : items) {
        if (out.size() > 1) out += ", ";
        out += jsonString(item.key) + ": ";
        if (item.kind == Item::Flag) {
          out += item.present ? "true" : "false";
        } else {
          out += item.present ? jsonString(item.value) : "null";
        }
      }
      out += "}\n";
    } else {
      for (const Item& item : items) {
        out += item.key + ": ";
        if (item.kind == Item::Flag) {
          out += item.present ? "yes" : "no";
        } else {
          out += item.present ? plainText(item.value) : "(none)";
        }
        out += "\n";
      }
    }
    std::fputs(out.c_str(), stdout);
  }
};

// The class object for a name, as a local reference.
jclass loadClass(Session& session, const std::string& name) {
  std::string vmName = name;
  // doesClassExist takes "Lname;" too; FindClass wants the bare name.
  if (vmName.size() > 2 && vmName.front() == 'L' && vmName.back() == ';') vmName = vmName.substr(1, vmName.size() - 2);
  try {
    return cJBJNI::FindClass(session.env(), vmName.c_str(), cJBJNI::LOCAL_REF, "zor-reflect");
  } catch (cJBExcept& e) {
    throw Failure{"cannot load class " + plainText(name) + ": " + session.explain(e)};
  }
}

Answer ask(Session& session, const std::vector<std::string>& words) {
  JNIEnv* env = session.env();
  const std::string& question = words[0];
  const std::string& className = words[1];
  const char* name = words.size() > 2 ? words[2].c_str() : nullptr;
  const char* detail = words.size() > 3 ? words[3].c_str() : nullptr;
  Answer answer;
  answer.echo("class", className);
  try {
    bool classExists = cJBReflUtil::doesClassExist(env, className.c_str()) != 0;
    if (question == "class") {
      answer.flag("exists", classExists);
      if (!classExists) {
        answer.absent("name");
        return answer;
      }
      jclass type = loadClass(session, className);
      answer.text("name", cJBReflUtil::getObjectClassName(env, type));
      cJBJNI::DeleteLocalRef(env, type, "zor-reflect");
    } else if (question == "ctor") {
      answer.flag("exists", classExists);
      // Without the class there is nothing to ask: the signature is absent.
      if (classExists) {
        answer.text("signature", cJBReflUtil::getCtorSignature(env, className.c_str(), name));
      } else {
        answer.absent("signature");
      }
    } else {
      bool method = question == "method";
      answer.echo("name", name);
      if (!classExists) {
        answer.flag("exists", false);
        for (const char* key : method ? std::vector<const char*>{"signature", "returnType", "uniqueName"}
                                      : std::vector<const char*>{"type", "uniqueName"}) {
          answer.absent(key);
        }
        return answer;
      }
      jclass type = loadClass(session, className);
      if (method) {
        answer.flag("exists", cJBReflUtil::doesClassHaveMethod(env, type, name, false) > 0);
        answer.text("signature", cJBReflUtil::getMethodSignature(env, type, name, detail));
        answer.text("returnType", cJBReflUtil::getMethodReturnType(env, type, name, detail));
        answer.extra("uniqueName", cJBReflUtil::getMethodNameUniqueMatch(env, type, name));
      } else {
        answer.flag("exists", cJBReflUtil::doesClassHaveField(env, type, name) > 0);
        answer.text("type", cJBReflUtil::getFieldType(env, type, name, detail));
        answer.extra("uniqueName", cJBReflUtil::getFieldNameUniqueMatch(env, type, name));
      }
      cJBJNI::DeleteLocalRef(env, type, "zor-reflect");
    }
  } catch (cJBExcept& e) {
    throw Failure{"the reflection helper failed on " + plainText(className) + ": " + session.explain(e)};
  }
  return answer;
}

}  // namespace

int run(int argc, char** argv) {
  Options options;
  try {
    options = parseCommandLine(argc, argv);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "zor-reflect: %s (see zor-reflect --help)\n", e.message.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    std::fputs(kHelp, stdout);
    return 0;
  }
  try {
    Session session(findHelperJar(argv[0]), options.classPath);
    Answer answer = ask(session, options.words);
    answer.print(options.json);
    std::fflush(stdout);
    return answer.complete() ? 0 : 1;
  } catch (const Failure& e) {
    std::fprintf(stderr, "zor-reflect: %s\n", e.message.c_str());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zor-reflect: %s\n", e.what());
    return 2;
  }
}

#if defined(_WIN32)
// Windows hands the arguments over as UTF-16 whatever the ANSI code page;
// the rest of the program reads UTF-8.
int wmain(int argc, wchar_t** wargv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wargv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(n > 0 ? static_cast<size_t>(n) : 1, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wargv[i], -1, &arg[0], n, nullptr, nullptr);
    arg.resize(std::strlen(arg.c_str()));
    args.push_back(arg);
  }
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  return run(argc, argv.data());
}
#else
int main(int argc, char** argv) { return run(argc, argv); }
#endif
