#include "reflection/cJBReflUtil.h"

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <new>
#include <type_traits>

#include "errors/report.h"
#include "jni/cJBJNI.h"
#include "typed/cJBTyped.h"

// ---- static state -------------------------------------------------------------

// The eight flag names. Each variable starts with the bits of the cJBReflFlags
// constant of its name, so the two never disagree.
#define ZOR_EBUTIL_REFL_FLAGS(X)                                                          \
  X(CHECK_NOSUPERCLASSES)                                                                 \
  X(CHECK_SUPERCLASSES)                                                                   \
  X(METHODNAME_MATCH_LOOSE)                                                               \
  X(METHODNAME_MATCH_EXACTCASE)                                                           \
  X(DATA_NOPROMOTION_MATCH)                                                               \
  X(DATA_PROMOTION_MATCH)                                                                 \
  X(RETURNTYPE_CHECK)                                                                     \
  X(RETURNTYPE_NOCHECK)

#define ZOR_EBUTIL_REFL_FLAG_VARIABLE(Name) int cJBReflUtil::Name = cJBReflFlags::Name.bits;
ZOR_EBUTIL_REFL_FLAGS(ZOR_EBUTIL_REFL_FLAG_VARIABLE)
#undef ZOR_EBUTIL_REFL_FLAG_VARIABLE

cJBReflUtil* cJBReflUtil::m_instance = nullptr;
JNIEnv* cJBReflUtil::m_env = nullptr;

jclass cJBReflUtil::Class_ReflClass = nullptr;
jclass cJBReflUtil::Class_ReflObject = nullptr;
jclass cJBReflUtil::Class_ReflUtil = nullptr;

jmethodID cJBReflUtil::MID_ReflObject_getSignatureByNameAndSig = nullptr;
jmethodID cJBReflUtil::MID_ReflObject_getObjectArrayDepth = nullptr;
jmethodID cJBReflUtil::MID_ReflObject_isObjectAnArray = nullptr;
jmethodID cJBReflUtil::MID_ReflObject_isObjectPrimitiveArray = nullptr;
jmethodID cJBReflUtil::MID_ReflObject_doesClassHaveMethod = nullptr;
jmethodID cJBReflUtil::MID_ReflObject_doesClassHaveField = nullptr;
jmethodID cJBReflUtil::MID_ReflObject_doesClassExist = nullptr;
jmethodID cJBReflUtil::MID_ReflObject_getMethodRTNameByNameAndSig = nullptr;
jmethodID cJBReflUtil::MID_ReflObject_getMethodNameUniqueMatch = nullptr;
jmethodID cJBReflUtil::MID_ReflObject_getFieldNameUniqueMatch = nullptr;
jmethodID cJBReflUtil::MID_ReflObject_getTypeByFieldNameAndType = nullptr;
jmethodID cJBReflUtil::MID_ReflObject_getTypeByFieldName = nullptr;
jmethodID cJBReflUtil::MID_ReflObject_doesClassHaveFieldWithType = nullptr;
jmethodID cJBReflUtil::MID_ReflObject_doesClassHaveMethodAndSig = nullptr;
jmethodID cJBReflUtil::MID_ReflUtil_getClassName = nullptr;
jmethodID cJBReflUtil::MID_ReflClass_getCtorSignatureByNameAndSig = nullptr;

namespace {

// The helper classes; each name is also the label of the class's global
// reference.
const char kReflClass[] = "com/morvik/javab/ReflClass";
const char kReflObject[] = "com/morvik/javab/ReflObject";
const char kReflUtil[] = "com/morvik/javab/ReflUtil";

// The JNI signature of a helper method, computed by the typed layer from its
// Java types (jclass: java.lang.Class, jobject: java.lang.Object, jstring:
// java.lang.String).
template <class Signature>
constexpr const char* kSignatureOf = cJBDescriptor<Signature>::value;

const char kSource[] = "cJBReflUtil";

jobject* slotOf(jclass* handle) { return reinterpret_cast<jobject*>(handle); }

// The cache made with the singleton. Cleanup gives back this one, not what
// the singleton's pointer holds then: copies share and may reassign it.
cJBClassCache* g_singletonCache = nullptr;

// The local Java strings made from a query's text arguments. They are deleted
// in the order they were made, each under its own text as the label, also
// when the query leaves with an exception.
class QueryStrings {
public:
  explicit QueryStrings(JNIEnv* env) : env_(env) {}
  ~QueryStrings() {
    for (int i = 0; i < count_; ++i) {
      if (strings_[i] != nullptr) cJBJNI::DeleteLocalRef(env_, strings_[i], texts_[i]);
    }
  }
  QueryStrings(const QueryStrings&) = delete;
  QueryStrings& operator=(const QueryStrings&) = delete;

  // A null text gives a null string without a VM call.
  jstring make(const char* text) {
    jstring made = cJBJNI::NewStringUTF(env_, text, cJBJNI::LOCAL_REF);
    strings_[count_] = made;
    texts_[count_] = text;
    ++count_;
    return made;
  }

private:
  JNIEnv* env_;
  jstring strings_[2] = {nullptr, nullptr};
  const char* texts_[2] = {nullptr, nullptr};
  int count_ = 0;
};

// What `read` makes of the Java answer's characters (modified UTF-8); what
// `Result` makes by default when Java gave no answer. The characters go back
// to the VM and the answer's local reference is deleted on every way out.
template <class Result, class Read>
Result readAnswer(JNIEnv* env, jobject answer, const char* charsLabel, const char* answerLabel,
                  Read read) {
  if (answer == nullptr) return Result();
  jstring text = static_cast<jstring>(answer);
  const char* chars = nullptr;
  Result result;
  try {
    chars = cJBJNI::GetStringUTFChars(env, text, nullptr, charsLabel);
    result = read(chars);
  } catch (...) {
    cJBJNI::ReleaseStringUTFChars(env, text, chars, charsLabel);
    cJBJNI::DeleteLocalRef(env, answer, answerLabel);
    throw;
  }
  cJBJNI::ReleaseStringUTFChars(env, text, chars, charsLabel);
  cJBJNI::DeleteLocalRef(env, answer, answerLabel);
  return result;
}

// The Java answer copied into bridge memory with its terminator; null when
// Java gave no answer, or when no buffer could be had for the copy.
char* copyAnswer(JNIEnv* env, jobject answer, const char* charsLabel, const char* answerLabel) {
  return readAnswer<char*>(env, answer, charsLabel, answerLabel, [](const char* chars) {
    size_t size = std::strlen(chars) + 1;
    char* copy = nullptr;
    if (size <= static_cast<size_t>(INT_MAX)) copy = cJBJNI::allocateMemory(static_cast<int>(size));
    if (copy != nullptr) std::memcpy(copy, chars, size);
    return copy;
  });
}

// ---- the queries' table -----------------------------------------------------------
// Every query is one row: which helper method it calls, what it asserts, which
// Java arguments it makes of its own, which flag variables it combines and the
// labels it gives the wrappers. One frame (ask, below) runs every row.

// What a query asserts, in its order, before anything else. The line numbers
// that a failed assertion reports are part of the reports callers match on,
// so they stay fixed whatever this file's layout.
enum class Checked {
  Helper,  // the row's class handle
  Method,  // the row's method ID (for getFieldType, that of the lookup with a type)
  Name,    // the name text argument
};
struct Assertion {
  Checked what;
  const char* expression;  // as the report names it
  unsigned line;
};

// The Java strings a query makes of its texts, in this order, each after the
// caller's class or object if the query passes one.
enum class Texts {
  None,
  Name,           // the name; a null name gives a null argument
  NameAndDetail,  // the name, then the detail (signature or type); either may be null
  // The name, then the detail only if it is given: a null detail is a null
  // argument, or, where the row has a method without detail, selects that
  // method and is left out.
  NameAndDetailIfGiven,
};

// How an answer is handed on: a text as copied, a number as the Java method
// gave it, or (isObjectAnArray) any non-zero number as 1.
enum class Answer { AsGiven, ZeroOrOne };

// The labels of a text query's call, of the answer's lent characters and of
// the answer's local reference; an integer query labels only its call.
struct Labels {
  const char* call;
  const char* chars;
  const char* answer;
};

struct Query {
  cJBReflQuery query;  // the row's own name; the rows stand in the order of cJBReflQuery
  jclass* helper;
  jmethodID* method;
  jmethodID* methodWithoutDetail;  // or null
  bool passesObject;               // the caller's class or object comes first
  Texts texts;
  // The flag variables whose current values are or'ed into the flags, the
  // last Java argument; none for a query that passes no flags.
  int* flags[4];
  Answer answer;
  Labels labels;
  Assertion assertions[3];  // the first ones; the rest unused (no expression)
};

constexpr bool kObject = true;
constexpr bool kNoObject = false;

// A class only so that its rows may name cJBReflUtil's protected handles,
// which a derived class sees; it is never made.
struct QueryTable : cJBReflUtil {
  static constexpr Query rows[] = {
      {cJBReflQuery::getMethodSignature, &Class_ReflObject,
       &MID_ReflObject_getSignatureByNameAndSig, nullptr, kObject, Texts::NameAndDetailIfGiven,
       {&RETURNTYPE_NOCHECK, &DATA_PROMOTION_MATCH, &METHODNAME_MATCH_LOOSE, &CHECK_SUPERCLASSES},
       Answer::AsGiven, {"getMethodSignature", "getMethodSignature", "getMethodSignature"},
       {{Checked::Helper, "Class_ReflObject", 312}, {Checked::Name, "szMethodName", 313},
        {Checked::Method, "MID_ReflObject_getSignatureByNameAndSig", 314}}},
      {cJBReflQuery::doesClassHaveMethod, &Class_ReflObject, &MID_ReflObject_doesClassHaveMethod,
       nullptr, kObject, Texts::Name,
       // Its switch puts RETURNTYPE_CHECK in place of RETURNTYPE_NOCHECK.
       {&RETURNTYPE_NOCHECK, &METHODNAME_MATCH_LOOSE, &CHECK_SUPERCLASSES}, Answer::AsGiven,
       {"doesClassHaveMethod", nullptr, nullptr},
       {{Checked::Helper, "Class_ReflObject", 393},
        {Checked::Method, "MID_ReflObject_doesClassHaveMethod", 394}}},
      {cJBReflQuery::doesClassHaveField, &Class_ReflObject, &MID_ReflObject_doesClassHaveField,
       nullptr, kObject, Texts::Name,
       {&RETURNTYPE_NOCHECK, &METHODNAME_MATCH_LOOSE, &CHECK_SUPERCLASSES}, Answer::AsGiven,
       {"doesClassHaveField", nullptr, nullptr},
       {{Checked::Helper, "Class_ReflObject", 445},
        {Checked::Method, "MID_ReflObject_doesClassHaveField", 446}}},
      {cJBReflQuery::getMethodReturnType, &Class_ReflObject,
       &MID_ReflObject_getMethodRTNameByNameAndSig, nullptr, kObject, Texts::NameAndDetailIfGiven,
       {&DATA_PROMOTION_MATCH, &RETURNTYPE_CHECK, &METHODNAME_MATCH_LOOSE, &CHECK_SUPERCLASSES},
       Answer::AsGiven,
       {"getMethodRTByNameAndSig", "getMethodReturnType", "getMethodReturnTypeByNameAndSig"},
       {{Checked::Helper, "Class_ReflObject", 494}, {Checked::Name, "szMethodName", 495},
        {Checked::Method, "MID_ReflObject_getMethodRTNameByNameAndSig", 496}}},
      {cJBReflQuery::getMethodNameUniqueMatch, &Class_ReflObject,
       &MID_ReflObject_getMethodNameUniqueMatch, nullptr, kObject, Texts::Name,
       {&RETURNTYPE_CHECK, &METHODNAME_MATCH_LOOSE, &CHECK_SUPERCLASSES}, Answer::AsGiven,
       {"getMethodNameUniqueMatch", "getMethodNameUniqueMatch", "getMethodNameUniqueMatch"},
       {{Checked::Helper, "Class_ReflObject", 571},
        {Checked::Method, "MID_ReflObject_getMethodNameUniqueMatch", 572}}},
      {cJBReflQuery::doesClassExist, &Class_ReflObject, &MID_ReflObject_doesClassExist, nullptr,
       kNoObject, Texts::Name, {}, Answer::AsGiven, {"doesClassExist", nullptr, nullptr},
       {{Checked::Helper, "Class_ReflObject", 631},
        {Checked::Method, "MID_ReflObject_doesClassExist", 632}}},
      {cJBReflQuery::isObjectPrimitiveArray, &Class_ReflObject,
       &MID_ReflObject_isObjectPrimitiveArray, nullptr, kObject, Texts::None, {}, Answer::AsGiven,
       {"isObjectPrimitiveArray", "cJBReflUtil::isObjectPrimitiveArray",
        "cJBReflUtil::isObjectPrimitiveArray"},
       {{Checked::Helper, "Class_ReflObject", 668},
        {Checked::Method, "MID_ReflObject_isObjectPrimitiveArray", 669}}},
      {cJBReflQuery::isObjectAnArray, &Class_ReflObject, &MID_ReflObject_isObjectAnArray, nullptr,
       kObject, Texts::None, {}, Answer::ZeroOrOne, {"isObjectAnArray", nullptr, nullptr},
       {{Checked::Helper, "Class_ReflObject", 709},
        {Checked::Method, "MID_ReflObject_isObjectAnArray", 710}}},
      {cJBReflQuery::getObjectArrayDepth, &Class_ReflObject, &MID_ReflObject_getObjectArrayDepth,
       nullptr, kObject, Texts::None, {}, Answer::AsGiven,
       {"getObjectArrayDepth", nullptr, nullptr},
       {{Checked::Helper, "Class_ReflObject", 734},
        {Checked::Method, "MID_ReflObject_getObjectArrayDepth", 735}}},
      {cJBReflQuery::doesClassHaveMethodAndSig, &Class_ReflObject,
       &MID_ReflObject_doesClassHaveMethodAndSig, nullptr, kObject, Texts::NameAndDetail,
       {&RETURNTYPE_CHECK, &METHODNAME_MATCH_LOOSE, &CHECK_SUPERCLASSES}, Answer::AsGiven,
       {"doesClassHaveMethodAndSig", nullptr, nullptr},
       {{Checked::Helper, "Class_ReflObject", 765},
        {Checked::Method, "MID_ReflObject_doesClassHaveMethodAndSig", 766}}},
      // The class is named by a Java string, not passed as a class object.
      {cJBReflQuery::getCtorSignature, &Class_ReflClass,
       &MID_ReflClass_getCtorSignatureByNameAndSig, nullptr, kNoObject, Texts::NameAndDetailIfGiven,
       {&RETURNTYPE_NOCHECK, &DATA_PROMOTION_MATCH, &METHODNAME_MATCH_LOOSE, &CHECK_SUPERCLASSES},
       Answer::AsGiven, {"getCtorSignature", "getCtorSignature", "getCtorSignature"},
       {{Checked::Method, "MID_ReflClass_getCtorSignatureByNameAndSig", 813},
        {Checked::Helper, "Class_ReflClass", 814}, {Checked::Name, "szClass", 815}}},
      {cJBReflQuery::getObjectClassName, &Class_ReflUtil, &MID_ReflUtil_getClassName, nullptr,
       kObject, Texts::None, {}, Answer::AsGiven, {"getClassname", "getClassname", "getClassname"},
       {{Checked::Helper, "Class_ReflUtil", 882},
        {Checked::Method, "MID_ReflUtil_getClassName", 883}}},
      {cJBReflQuery::getFieldType, &Class_ReflObject, &MID_ReflObject_getTypeByFieldNameAndType,
       &MID_ReflObject_getTypeByFieldName, kObject, Texts::NameAndDetailIfGiven,
       {&RETURNTYPE_NOCHECK, &DATA_PROMOTION_MATCH, &METHODNAME_MATCH_EXACTCASE,
        &CHECK_SUPERCLASSES},
       Answer::AsGiven, {"getFieldType", "getFieldType", "getFieldType"},
       {{Checked::Helper, "Class_ReflObject", 926}, {Checked::Name, "sFieldName", 927},
        {Checked::Method, "MID_ReflObject_getTypeByFieldNameAndType", 928}}},
      {cJBReflQuery::doesClassHaveFieldWithType, &Class_ReflObject,
       &MID_ReflObject_doesClassHaveFieldWithType, nullptr, kObject, Texts::NameAndDetail,
       {&RETURNTYPE_CHECK, &METHODNAME_MATCH_LOOSE, &CHECK_SUPERCLASSES}, Answer::AsGiven,
       {"doesClassHaveFieldWithType", nullptr, nullptr},
       {{Checked::Helper, "Class_ReflObject", 1009},
        {Checked::Method, "MID_ReflObject_doesClassHaveFieldWithType", 1010}}},
      {cJBReflQuery::getFieldNameUniqueMatch, &Class_ReflObject,
       &MID_ReflObject_getFieldNameUniqueMatch, nullptr, kObject, Texts::Name,
       {&RETURNTYPE_CHECK, &METHODNAME_MATCH_LOOSE, &CHECK_SUPERCLASSES}, Answer::AsGiven,
       {"getFieldNameUniqueMatch", "getFieldNameUniqueMatch", "getFieldNameUniqueMatch"},
       {{Checked::Helper, "Class_ReflObject", 1059},
        {Checked::Method, "MID_ReflObject_getFieldNameUniqueMatch", 1060}}},
  };
};

constexpr bool rowsInOrder() {
  std::size_t i = 0;
  for (const Query& row : QueryTable::rows) {
    if (static_cast<std::size_t>(row.query) != i++) return false;
  }
  return i == static_cast<std::size_t>(cJBReflQuery::getFieldNameUniqueMatch) + 1;
}
static_assert(rowsInOrder(), "one row per query, in the order of cJBReflQuery");

const Query& rowOf(cJBReflQuery query) { return QueryTable::rows[static_cast<std::size_t>(query)]; }

// ---- the frame ----------------------------------------------------------------------

// What the caller gave a query, in the order of its parameters after the
// environment: its class or object (if it takes one), then its texts.
struct Given {
  jobject object = nullptr;
  const char* name = nullptr;
  const char* detail = nullptr;

  explicit Given(jobject object_) : object(object_) {}
  explicit Given(const char* name_, const char* detail_ = nullptr) : name(name_), detail(detail_) {}
  Given(jobject object_, const char* name_, const char* detail_ = nullptr)
      : object(object_), name(name_), detail(detail_) {}
};

// The Java arguments of one call: up to three references, then the flags if
// the query passes any.
struct JavaArgs {
  jobject objects[3] = {nullptr, nullptr, nullptr};
  std::size_t count = 0;
  bool flagged = false;
  jint flags = 0;

  void add(jobject object) { objects[count++] = object; }
};

// `call` with the arguments as a C argument list, as the helper method takes
// them.
template <std::size_t Passed = 0, class Call, class... Objects>
auto passArgs(const JavaArgs& args, Call call, Objects... objects) {
  if constexpr (Passed < std::size(JavaArgs().objects)) {
    if (Passed < args.count) {
      return passArgs<Passed + 1>(args, call, objects..., args.objects[Passed]);
    }
  }
  return args.flagged ? call(objects..., args.flags) : call(objects...);
}

// The steps before the call: the row's assertions, in its order, then its Java
// arguments, with the strings made in `strings`. Answers the method to call.
jmethodID prepare(const Query& row, const Given& given, jint flags, QueryStrings& strings,
                  JavaArgs& args) {
  for (const Assertion& assertion : row.assertions) {
    if (assertion.expression == nullptr) break;
    bool holds = assertion.what == Checked::Helper   ? *row.helper != nullptr
                 : assertion.what == Checked::Method ? *row.method != nullptr
                                                     : given.name != nullptr;
    if (!holds) zor_ebutil_detail::assertionFailed(assertion.expression, kSource, assertion.line);
  }
  jmethodID method = *row.method;
  if (row.passesObject) args.add(given.object);
  if (row.texts != Texts::None) args.add(strings.make(given.name));
  if (row.texts == Texts::NameAndDetail) args.add(strings.make(given.detail));
  if (row.texts == Texts::NameAndDetailIfGiven) {
    if (given.detail != nullptr) {
      args.add(strings.make(given.detail));
    } else if (row.methodWithoutDetail != nullptr) {
      method = *row.methodWithoutDetail;
    } else {
      args.add(nullptr);
    }
  }
  args.flagged = row.flags[0] != nullptr;
  args.flags = flags;
  return method;
}

// The frame: the row's steps before the call, the call, and the answer. An
// integer query hands on the Java method's answer; a text query a copy of it
// in bridge memory, or null, read before the query's strings are deleted.
template <class Result>
Result ask(cJBReflQuery query, JNIEnv* env, const Given& given, cJBReflFlags flags) {
  const Query& row = rowOf(query);
  QueryStrings strings(env);
  JavaArgs args;
  jmethodID method = prepare(row, given, flags.bits, strings, args);
  if constexpr (std::is_same_v<Result, char*>) {
    jobject answer = passArgs(args, [&](auto... javaArgs) {
      return cJBJNI::CallStaticObjectMethod(env, *row.helper, method, cJBJNI::LOCAL_REF,
                                            row.labels.call, javaArgs...);
    });
    return copyAnswer(env, answer, row.labels.chars, row.labels.answer);
  } else {
    static_assert(std::is_same_v<Result, int>, "a query answers an int or a text");
    jint answer = passArgs(args, [&](auto... javaArgs) {
      return cJBJNI::CallStaticIntMethod(env, *row.helper, method, row.labels.call, javaArgs...);
    });
    return row.answer == Answer::ZeroOrOne && answer != 0 ? 1 : answer;
  }
}

// The query's flags as the flag variables hold them now. `checkReturnType`
// (doesClassHaveMethod's switch) reads RETURNTYPE_CHECK where the row has
// RETURNTYPE_NOCHECK.
cJBReflFlags currentFlags(cJBReflQuery query, bool checkReturnType = false) {
  int bits = 0;
  for (int* variable : rowOf(query).flags) {
    if (variable == nullptr) break;
    if (checkReturnType && variable == &cJBReflUtil::RETURNTYPE_NOCHECK) {
      variable = &cJBReflUtil::RETURNTYPE_CHECK;
    }
    bits |= *variable;
  }
  return cJBReflFlags(bits);
}

// The constant of a flag variable's name: its value before anyone changes it.
cJBReflFlags initialValueOf(const int* variable) {
#define ZOR_EBUTIL_REFL_FLAG_CONSTANT(Name) \
  if (variable == &cJBReflUtil::Name) return cJBReflFlags::Name;
  ZOR_EBUTIL_REFL_FLAGS(ZOR_EBUTIL_REFL_FLAG_CONSTANT)
#undef ZOR_EBUTIL_REFL_FLAG_CONSTANT
  return cJBReflFlags();
}

// The IDs of the helper methods that only the additions call. They are not
// among the IDs that Instance binds (a helper jar without them still binds):
// each is looked up on its first use and kept until the helper is bound
// afresh. Threads that race on a first use store the same ID.
std::atomic<jmethodID> g_describeMethod{nullptr};
std::atomic<jmethodID> g_describeField{nullptr};

void forgetLaterIDs() {
  g_describeMethod.store(nullptr, std::memory_order_release);
  g_describeField.store(nullptr, std::memory_order_release);
}

jmethodID laterID(JNIEnv* env, jclass helper, std::atomic<jmethodID>& slot, const char* name,
                  const char* signature) {
  jmethodID id = slot.load(std::memory_order_acquire);
  if (id == nullptr) {
    id = cJBJNI::GetStaticMethodID(env, helper, name, signature);
    slot.store(id, std::memory_order_release);
  }
  return id;
}

// The member that `describe` (a helper method that describes one member in a
// line) selects by name and, if not null, `detail`, read by `read` from the
// line's characters; an empty one for no answer. `label` names every step.
cJBReflMember describedMember(JNIEnv* env, jclass helper, jmethodID describe, const char* label,
                              jobject clazz, const char* name, const char* detail, jint flags,
                              cJBReflMember (*read)(const char*)) {
  QueryStrings strings(env);
  jstring nameString = strings.make(name);
  jstring detailString = detail != nullptr ? strings.make(detail) : nullptr;
  jobject answer = cJBJNI::CallStaticObjectMethod(env, helper, describe, cJBJNI::LOCAL_REF, label,
                                                  clazz, nameString, detailString, flags);
  return readAnswer<cJBReflMember>(env, answer, label, label, read);
}

}  // namespace

// ---- cJBClassCache --------------------------------------------------------------

cJBClassCache::cJBClassCache() {}
cJBClassCache::~cJBClassCache() {}

// ---- lifecycle ------------------------------------------------------------------

cJBReflUtil* cJBReflUtil::Instance(JNIEnv* env) {
  if (m_instance != nullptr) return m_instance;
  forgetLaterIDs();
  cJBReflUtil* helper = new cJBReflUtil(env);
  m_instance = helper;
  if (isRunning()) {
    g_singletonCache = helper->m_pClassCache;
    return helper;
  }
  m_instance = nullptr;
  // Nothing can reach this object any more. Its memory goes back without the
  // destructor, which would release the class references that did get bound.
  delete helper->m_pClassCache;
  ::operator delete(helper);
  return nullptr;
}

void cJBReflUtil::Cleanup(JNIEnv* env) {
  if (env != nullptr) m_env = env;
  if (m_instance != nullptr) {
    try {
      delete m_instance;
    } catch (...) {
    }
    // Its cache goes with it; copies that share the pointer never read
    // through it.
    delete g_singletonCache;
    g_singletonCache = nullptr;
  }
  m_instance = nullptr;
}

cJBReflUtil::cJBReflUtil(JNIEnv* env) : m_pClassCache(nullptr) {
  m_env = env;
  initReflectionIDs();
  initClassCache();
}

cJBReflUtil::cJBReflUtil(const cJBReflUtil& other) : m_pClassCache(other.m_pClassCache) {}

cJBReflUtil& cJBReflUtil::operator=(const cJBReflUtil& other) {
  m_pClassCache = other.m_pClassCache;
  return *this;
}

// The class references belong to the singleton while there is one: a copy
// (or any other helper object) that goes while the singleton lives leaves
// them bound, or every later query would stop on the unbound classes. The
// singleton itself releases them when Cleanup deletes it; with no singleton,
// whatever is bound goes with the object.
cJBReflUtil::~cJBReflUtil() {
  if (m_instance != nullptr && m_instance != this) return;
  cJBJNI::deleteGlobalReference(m_env, slotOf(&Class_ReflClass), kReflClass);
  cJBJNI::deleteGlobalReference(m_env, slotOf(&Class_ReflObject), kReflObject);
  cJBJNI::deleteGlobalReference(m_env, slotOf(&Class_ReflUtil), kReflUtil);
}

void cJBReflUtil::initReflectionIDs() {
  struct StaticMethod {
    jmethodID* slot;
    const jclass* clazz;
    const char* name;
    const char* signature;
  };
  const StaticMethod methods[] = {
      {&MID_ReflObject_getSignatureByNameAndSig, &Class_ReflObject, "getSignatureByNameAndSig",
       kSignatureOf<jstring(jclass, jstring, jstring, jint)>},
      {&MID_ReflObject_getObjectArrayDepth, &Class_ReflObject, "getObjectArrayDepth",
       kSignatureOf<jint(jobject)>},
      {&MID_ReflObject_isObjectAnArray, &Class_ReflObject, "isObjectAnArray",
       kSignatureOf<jint(jobject)>},
      {&MID_ReflObject_isObjectPrimitiveArray, &Class_ReflObject, "isObjectPrimitiveArray",
       kSignatureOf<jstring(jobject)>},
      {&MID_ReflObject_doesClassHaveMethod, &Class_ReflObject, "doesClassHaveMethod",
       kSignatureOf<jint(jclass, jstring, jint)>},
      {&MID_ReflObject_doesClassHaveField, &Class_ReflObject, "doesClassHaveField",
       kSignatureOf<jint(jclass, jstring, jint)>},
      {&MID_ReflObject_doesClassExist, &Class_ReflObject, "doesClassExist",
       kSignatureOf<jint(jstring)>},
      {&MID_ReflObject_getMethodRTNameByNameAndSig, &Class_ReflObject,
       "getMethodRTNameByNameAndSig", kSignatureOf<jstring(jclass, jstring, jstring, jint)>},
      {&MID_ReflObject_getMethodNameUniqueMatch, &Class_ReflObject, "getMethodNameUniqueMatch",
       kSignatureOf<jstring(jclass, jstring, jint)>},
      {&MID_ReflObject_getFieldNameUniqueMatch, &Class_ReflObject, "getFieldNameUniqueMatch",
       kSignatureOf<jstring(jclass, jstring, jint)>},
      {&MID_ReflObject_getTypeByFieldNameAndType, &Class_ReflObject, "getTypeByFieldNameAndType",
       kSignatureOf<jstring(jclass, jstring, jstring, jint)>},
      {&MID_ReflObject_getTypeByFieldName, &Class_ReflObject, "getTypeByFieldName",
       kSignatureOf<jstring(jclass, jstring, jint)>},
      {&MID_ReflObject_doesClassHaveFieldWithType, &Class_ReflObject, "doesClassHaveFieldWithType",
       kSignatureOf<jint(jclass, jstring, jstring, jint)>},
      {&MID_ReflObject_doesClassHaveMethodAndSig, &Class_ReflObject, "doesClassHaveMethodAndSig",
       kSignatureOf<jint(jclass, jstring, jstring, jint)>},
      {&MID_ReflUtil_getClassName, &Class_ReflUtil, "getClassName", kSignatureOf<jstring(jobject)>},
      {&MID_ReflClass_getCtorSignatureByNameAndSig, &Class_ReflClass,
       "getCtorSignatureByNameAndSig", kSignatureOf<jstring(jstring, jstring, jint)>},
  };
  try {
    Class_ReflClass = cJBJNI::FindClass(m_env, kReflClass, cJBJNI::GLOBAL_REF, kReflClass);
    Class_ReflObject = cJBJNI::FindClass(m_env, kReflObject, cJBJNI::GLOBAL_REF, kReflObject);
    Class_ReflUtil = cJBJNI::FindClass(m_env, kReflUtil, cJBJNI::GLOBAL_REF, kReflUtil);
    // Each ID is stored as soon as it is obtained. A class whose global
    // reference could not be made is null without an exception; its methods
    // are not looked up, since the VM cannot take a null class, and Instance
    // then answers null.
    for (const StaticMethod& method : methods) {
      if (*method.clazz != nullptr) {
        *method.slot = initStaticMethodID(*method.clazz, method.name, method.signature);
      }
    }
  } catch (cJBExcept&) {
    // The classes found before the failure are released, not just forgotten:
    // each later attempt would otherwise leave two more global references.
    cJBJNI::deleteGlobalReference(m_env, slotOf(&Class_ReflClass), kReflClass);
    cJBJNI::deleteGlobalReference(m_env, slotOf(&Class_ReflObject), kReflObject);
    cJBJNI::deleteGlobalReference(m_env, slotOf(&Class_ReflUtil), kReflUtil);
    throw cJBExceptJBFatalStd("JNI error initializing native IDs");
  }
}

void cJBReflUtil::initClassCache() { m_pClassCache = new (std::nothrow) cJBClassCache(); }

jmethodID cJBReflUtil::initStaticMethodID(jclass clazz, const char* name, const char* signature) {
  return cJBJNI::GetStaticMethodID(m_env, clazz, name, signature);
}

bool cJBReflUtil::isRunning() { return Class_ReflClass != nullptr && Class_ReflObject != nullptr; }

jclass cJBReflUtil::getReflectionHandle() { return Class_ReflClass; }

// ---- queries ----------------------------------------------------------------------
// Each query is defined from its parameters after the environment and the
// same names as arguments, and runs the frame over the row of its name. A
// query that passes flags has a flags form, which asks with the flags given,
// and a form that reads the flag variables at this moment, as its row names
// them, and hands them to the flags form; a query without flags asks at once.

cJBReflFlags cJBReflUtil::defaultFlags(cJBReflQuery query) {
  cJBReflFlags flags;
  for (const int* variable : rowOf(query).flags) {
    if (variable != nullptr) flags = flags | initialValueOf(variable);
  }
  return flags;
}

#define ZOR_EBUTIL_UNPACK(...) __VA_ARGS__

#define ZOR_EBUTIL_REFL_QUERY(Result, Query, Parameters, Arguments)        \
  Result cJBReflUtil::Query(JNIEnv* env, ZOR_EBUTIL_UNPACK Parameters) {    \
    return ask<Result>(cJBReflQuery::Query, env != nullptr ? env : m_env,   \
                       Given(ZOR_EBUTIL_UNPACK Arguments), cJBReflFlags()); \
  }

#define ZOR_EBUTIL_REFL_FLAGS_FORM(Result, Query, Parameters, Arguments)                     \
  Result cJBReflUtil::Query(JNIEnv* env, ZOR_EBUTIL_UNPACK Parameters, cJBReflFlags flags) { \
    return ask<Result>(cJBReflQuery::Query, env != nullptr ? env : m_env,                    \
                       Given(ZOR_EBUTIL_UNPACK Arguments), flags);                           \
  }

#define ZOR_EBUTIL_REFL_FLAGGED_QUERY(Result, Query, Parameters, Arguments)            \
  ZOR_EBUTIL_REFL_FLAGS_FORM(Result, Query, Parameters, Arguments)                      \
  Result cJBReflUtil::Query(JNIEnv* env, ZOR_EBUTIL_UNPACK Parameters) {               \
    return Query(env, ZOR_EBUTIL_UNPACK Arguments, currentFlags(cJBReflQuery::Query)); \
  }

ZOR_EBUTIL_REFL_FLAGGED_QUERY(char*, getMethodSignature,
                              (jobject clazz, const char* szMethodName, const char* signature),
                              (clazz, szMethodName, signature))
// Its switch chooses the flags' return-type bit.
ZOR_EBUTIL_REFL_FLAGS_FORM(int, doesClassHaveMethod, (jobject clazz, const char* methodName),
                           (clazz, methodName))
int cJBReflUtil::doesClassHaveMethod(JNIEnv* env, jobject clazz, const char* methodName,
                                     bool checkReturnType) {
  return doesClassHaveMethod(env, clazz, methodName,
                             currentFlags(cJBReflQuery::doesClassHaveMethod, checkReturnType));
}
ZOR_EBUTIL_REFL_FLAGGED_QUERY(int, doesClassHaveField, (jobject clazz, const char* fieldName),
                              (clazz, fieldName))
ZOR_EBUTIL_REFL_FLAGGED_QUERY(char*, getMethodReturnType,
                              (jobject clazz, const char* szMethodName, const char* signature),
                              (clazz, szMethodName, signature))
ZOR_EBUTIL_REFL_FLAGGED_QUERY(char*, getMethodNameUniqueMatch,
                              (jobject clazz, const char* methodName), (clazz, methodName))
ZOR_EBUTIL_REFL_QUERY(int, doesClassExist, (const char* className), (className))
ZOR_EBUTIL_REFL_QUERY(char*, isObjectPrimitiveArray, (jobject object), (object))
ZOR_EBUTIL_REFL_QUERY(int, isObjectAnArray, (jobject object), (object))
ZOR_EBUTIL_REFL_QUERY(int, getObjectArrayDepth, (jobject object), (object))
ZOR_EBUTIL_REFL_FLAGGED_QUERY(int, doesClassHaveMethodAndSig,
                              (jobject clazz, const char* methodName, const char* signature),
                              (clazz, methodName, signature))
ZOR_EBUTIL_REFL_FLAGGED_QUERY(char*, getCtorSignature, (const char* szClass, const char* signature),
                              (szClass, signature))
ZOR_EBUTIL_REFL_QUERY(char*, getObjectClassName, (jobject object), (object))
ZOR_EBUTIL_REFL_FLAGGED_QUERY(char*, getFieldType,
                              (jobject clazz, const char* sFieldName, const char* type),
                              (clazz, sFieldName, type))
ZOR_EBUTIL_REFL_FLAGGED_QUERY(int, doesClassHaveFieldWithType,
                              (jobject clazz, const char* fieldName, const char* type),
                              (clazz, fieldName, type))
ZOR_EBUTIL_REFL_FLAGGED_QUERY(char*, getFieldNameUniqueMatch, (jobject clazz, const char* fieldName),
                              (clazz, fieldName))

#undef ZOR_EBUTIL_REFL_FLAGGED_QUERY
#undef ZOR_EBUTIL_REFL_FLAGS_FORM
#undef ZOR_EBUTIL_REFL_QUERY
#undef ZOR_EBUTIL_UNPACK

// ---- member queries (additions) -----------------------------------------------------
// The helper describes the member it selects in one line (ReflObject's
// describeMethod and describeField); the member is read from the line's
// characters while the VM lends them.

cJBReflMember cJBReflUtil::getMethodMember(JNIEnv* env, jobject clazz, const char* methodName,
                                           const char* signature, cJBReflFlags flags) {
  if (env == nullptr) env = m_env;
  ZOR_ASSERT_AT(Class_ReflObject, kSource, __LINE__);
  jmethodID describe =
      laterID(env, Class_ReflObject, g_describeMethod, "describeMethod",
              kSignatureOf<jstring(jclass, jstring, jstring, jint)>);
  return describedMember(env, Class_ReflObject, describe, "getMethodMember", clazz, methodName,
                         signature, flags.bits, cJBReflMember::fromDescription);
}

cJBReflMember cJBReflUtil::getFieldMember(JNIEnv* env, jobject clazz, const char* fieldName,
                                          const char* type, cJBReflFlags flags) {
  if (env == nullptr) env = m_env;
  ZOR_ASSERT_AT(Class_ReflObject, kSource, __LINE__);
  jmethodID describe =
      laterID(env, Class_ReflObject, g_describeField, "describeField",
              kSignatureOf<jstring(jclass, jstring, jstring, jint)>);
  return describedMember(env, Class_ReflObject, describe, "getFieldMember", clazz, fieldName, type,
                         flags.bits, cJBReflMember::fromDescription);
}

