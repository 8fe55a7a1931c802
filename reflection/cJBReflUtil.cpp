#include "reflection/cJBReflUtil.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <new>

#include "errors/report.h"
#include "jni/cJBJNI.h"

// ---- static state -------------------------------------------------------------

int cJBReflUtil::CHECK_NOSUPERCLASSES = 0;
int cJBReflUtil::CHECK_SUPERCLASSES = 1;
int cJBReflUtil::METHODNAME_MATCH_LOOSE = 0;
int cJBReflUtil::METHODNAME_MATCH_EXACTCASE = 2;
int cJBReflUtil::DATA_NOPROMOTION_MATCH = 0;
int cJBReflUtil::DATA_PROMOTION_MATCH = 4;
int cJBReflUtil::RETURNTYPE_CHECK = 0;
int cJBReflUtil::RETURNTYPE_NOCHECK = 8;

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

// JNI signatures of the helper methods.
const char kClassStringStringIntToString[] =
    "(Ljava/lang/Class;Ljava/lang/String;Ljava/lang/String;I)Ljava/lang/String;";
const char kClassStringStringIntToInt[] = "(Ljava/lang/Class;Ljava/lang/String;Ljava/lang/String;I)I";
const char kClassStringIntToString[] = "(Ljava/lang/Class;Ljava/lang/String;I)Ljava/lang/String;";
const char kClassStringIntToInt[] = "(Ljava/lang/Class;Ljava/lang/String;I)I";
const char kObjectToInt[] = "(Ljava/lang/Object;)I";
const char kObjectToString[] = "(Ljava/lang/Object;)Ljava/lang/String;";
const char kStringToInt[] = "(Ljava/lang/String;)I";
const char kStringStringIntToString[] = "(Ljava/lang/String;Ljava/lang/String;I)Ljava/lang/String;";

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

// The labels a text query gives the call, the lent characters and the
// answer's local reference.
struct AnswerLabels {
  const char* call;
  const char* chars;
  const char* answer;
};

template <class... JavaArgs>
char* askText(JNIEnv* env, jclass helper, jmethodID method, const AnswerLabels& labels,
              JavaArgs... args) {
  jobject answer =
      cJBJNI::CallStaticObjectMethod(env, helper, method, cJBJNI::LOCAL_REF, labels.call, args...);
  return copyAnswer(env, answer, labels.chars, labels.answer);
}

// A text about the member of `clazz` that `name` and, if not null, `detail`
// (a signature or a type) select.
char* memberText(JNIEnv* env, jclass helper, jmethodID method, jint flags,
                 const AnswerLabels& labels, jobject clazz, const char* name, const char* detail) {
  QueryStrings strings(env);
  jstring nameString = strings.make(name);
  jstring detailString = detail != nullptr ? strings.make(detail) : nullptr;
  return askText(env, helper, method, labels, clazz, nameString, detailString, flags);
}

// A text about the member of `clazz` that `name` alone selects.
char* memberTextByName(JNIEnv* env, jclass helper, jmethodID method, jint flags,
                       const AnswerLabels& labels, jobject clazz, const char* name) {
  QueryStrings strings(env);
  jstring nameString = strings.make(name);
  return askText(env, helper, method, labels, clazz, nameString, flags);
}

// How many members of `clazz` match `name`.
int memberCount(JNIEnv* env, jclass helper, jmethodID method, jint flags, const char* label,
                jobject clazz, const char* name) {
  QueryStrings strings(env);
  jstring nameString = strings.make(name);
  return cJBJNI::CallStaticIntMethod(env, helper, method, label, clazz, nameString, flags);
}

// How many members of `clazz` match `name` and `detail`; a null detail is
// handed to Java as null.
int memberCountWith(JNIEnv* env, jclass helper, jmethodID method, jint flags, const char* label,
                    jobject clazz, const char* name, const char* detail) {
  QueryStrings strings(env);
  jstring nameString = strings.make(name);
  jstring detailString = strings.make(detail);
  return cJBJNI::CallStaticIntMethod(env, helper, method, label, clazz, nameString, detailString,
                                     flags);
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
       kClassStringStringIntToString},
      {&MID_ReflObject_getObjectArrayDepth, &Class_ReflObject, "getObjectArrayDepth", kObjectToInt},
      {&MID_ReflObject_isObjectAnArray, &Class_ReflObject, "isObjectAnArray", kObjectToInt},
      {&MID_ReflObject_isObjectPrimitiveArray, &Class_ReflObject, "isObjectPrimitiveArray",
       kObjectToString},
      {&MID_ReflObject_doesClassHaveMethod, &Class_ReflObject, "doesClassHaveMethod",
       kClassStringIntToInt},
      {&MID_ReflObject_doesClassHaveField, &Class_ReflObject, "doesClassHaveField",
       kClassStringIntToInt},
      {&MID_ReflObject_doesClassExist, &Class_ReflObject, "doesClassExist", kStringToInt},
      {&MID_ReflObject_getMethodRTNameByNameAndSig, &Class_ReflObject,
       "getMethodRTNameByNameAndSig", kClassStringStringIntToString},
      {&MID_ReflObject_getMethodNameUniqueMatch, &Class_ReflObject, "getMethodNameUniqueMatch",
       kClassStringIntToString},
      {&MID_ReflObject_getFieldNameUniqueMatch, &Class_ReflObject, "getFieldNameUniqueMatch",
       kClassStringIntToString},
      {&MID_ReflObject_getTypeByFieldNameAndType, &Class_ReflObject, "getTypeByFieldNameAndType",
       kClassStringStringIntToString},
      {&MID_ReflObject_getTypeByFieldName, &Class_ReflObject, "getTypeByFieldName",
       kClassStringIntToString},
      {&MID_ReflObject_doesClassHaveFieldWithType, &Class_ReflObject, "doesClassHaveFieldWithType",
       kClassStringStringIntToInt},
      {&MID_ReflObject_doesClassHaveMethodAndSig, &Class_ReflObject, "doesClassHaveMethodAndSig",
       kClassStringStringIntToInt},
      {&MID_ReflUtil_getClassName, &Class_ReflUtil, "getClassName", kObjectToString},
      {&MID_ReflClass_getCtorSignatureByNameAndSig, &Class_ReflClass,
       "getCtorSignatureByNameAndSig", kStringStringIntToString},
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
// Each form that reads the flag variables combines them at this moment and
// hands them to its flags form. The flags form asserts that the helper is
// bound and that its required arguments are there, then asks one helper
// method and hands the answer on.

char* cJBReflUtil::getMethodSignature(JNIEnv* env, jobject clazz, const char* szMethodName,
                                      const char* signature) {
  return getMethodSignature(env, clazz, szMethodName, signature,
                            cJBReflFlags(RETURNTYPE_NOCHECK | DATA_PROMOTION_MATCH |
                                         METHODNAME_MATCH_LOOSE | CHECK_SUPERCLASSES));
}

char* cJBReflUtil::getMethodSignature(JNIEnv* env, jobject clazz, const char* szMethodName,
                                      const char* signature, cJBReflFlags flags) {
  if (env == nullptr) env = m_env;
  ZOR_ASSERT_AT(Class_ReflObject, kSource, 312);
  ZOR_ASSERT_AT(szMethodName, kSource, 313);
  ZOR_ASSERT_AT(MID_ReflObject_getSignatureByNameAndSig, kSource, 314);
  return memberText(env, Class_ReflObject, MID_ReflObject_getSignatureByNameAndSig, flags.bits,
                    {"getMethodSignature", "getMethodSignature", "getMethodSignature"}, clazz,
                    szMethodName, signature);
}

int cJBReflUtil::doesClassHaveMethod(JNIEnv* env, jobject clazz, const char* methodName,
                                     bool checkReturnType) {
  return doesClassHaveMethod(env, clazz, methodName,
                             cJBReflFlags((checkReturnType ? RETURNTYPE_CHECK : RETURNTYPE_NOCHECK) |
                                          METHODNAME_MATCH_LOOSE | CHECK_SUPERCLASSES));
}

int cJBReflUtil::doesClassHaveMethod(JNIEnv* env, jobject clazz, const char* methodName,
                                     cJBReflFlags flags) {
  if (env == nullptr) env = m_env;
  ZOR_ASSERT_AT(Class_ReflObject, kSource, 393);
  ZOR_ASSERT_AT(MID_ReflObject_doesClassHaveMethod, kSource, 394);
  return memberCount(env, Class_ReflObject, MID_ReflObject_doesClassHaveMethod, flags.bits,
                     "doesClassHaveMethod", clazz, methodName);
}

int cJBReflUtil::doesClassHaveField(JNIEnv* env, jobject clazz, const char* fieldName) {
  return doesClassHaveField(
      env, clazz, fieldName,
      cJBReflFlags(RETURNTYPE_NOCHECK | METHODNAME_MATCH_LOOSE | CHECK_SUPERCLASSES));
}

int cJBReflUtil::doesClassHaveField(JNIEnv* env, jobject clazz, const char* fieldName,
                                    cJBReflFlags flags) {
  if (env == nullptr) env = m_env;
  ZOR_ASSERT_AT(Class_ReflObject, kSource, 445);
  ZOR_ASSERT_AT(MID_ReflObject_doesClassHaveField, kSource, 446);
  return memberCount(env, Class_ReflObject, MID_ReflObject_doesClassHaveField, flags.bits,
                     "doesClassHaveField", clazz, fieldName);
}

char* cJBReflUtil::getMethodReturnType(JNIEnv* env, jobject clazz, const char* szMethodName,
                                       const char* signature) {
  return getMethodReturnType(env, clazz, szMethodName, signature,
                             cJBReflFlags(DATA_PROMOTION_MATCH | RETURNTYPE_CHECK |
                                          METHODNAME_MATCH_LOOSE | CHECK_SUPERCLASSES));
}

char* cJBReflUtil::getMethodReturnType(JNIEnv* env, jobject clazz, const char* szMethodName,
                                       const char* signature, cJBReflFlags flags) {
  if (env == nullptr) env = m_env;
  ZOR_ASSERT_AT(Class_ReflObject, kSource, 494);
  ZOR_ASSERT_AT(szMethodName, kSource, 495);
  ZOR_ASSERT_AT(MID_ReflObject_getMethodRTNameByNameAndSig, kSource, 496);
  return memberText(
      env, Class_ReflObject, MID_ReflObject_getMethodRTNameByNameAndSig, flags.bits,
      {"getMethodRTByNameAndSig", "getMethodReturnType", "getMethodReturnTypeByNameAndSig"}, clazz,
      szMethodName, signature);
}

char* cJBReflUtil::getMethodNameUniqueMatch(JNIEnv* env, jobject clazz, const char* methodName) {
  return getMethodNameUniqueMatch(
      env, clazz, methodName,
      cJBReflFlags(RETURNTYPE_CHECK | METHODNAME_MATCH_LOOSE | CHECK_SUPERCLASSES));
}

char* cJBReflUtil::getMethodNameUniqueMatch(JNIEnv* env, jobject clazz, const char* methodName,
                                            cJBReflFlags flags) {
  if (env == nullptr) env = m_env;
  ZOR_ASSERT_AT(Class_ReflObject, kSource, 571);
  ZOR_ASSERT_AT(MID_ReflObject_getMethodNameUniqueMatch, kSource, 572);
  return memberTextByName(
      env, Class_ReflObject, MID_ReflObject_getMethodNameUniqueMatch, flags.bits,
      {"getMethodNameUniqueMatch", "getMethodNameUniqueMatch", "getMethodNameUniqueMatch"}, clazz,
      methodName);
}

int cJBReflUtil::doesClassExist(JNIEnv* env, const char* className) {
  if (env == nullptr) env = m_env;
  ZOR_ASSERT_AT(Class_ReflObject, kSource, 631);
  ZOR_ASSERT_AT(MID_ReflObject_doesClassExist, kSource, 632);
  QueryStrings strings(env);
  jstring name = strings.make(className);
  return cJBJNI::CallStaticIntMethod(env, Class_ReflObject, MID_ReflObject_doesClassExist,
                                     "doesClassExist", name);
}

char* cJBReflUtil::isObjectPrimitiveArray(JNIEnv* env, jobject object) {
  if (env == nullptr) env = m_env;
  ZOR_ASSERT_AT(Class_ReflObject, kSource, 668);
  ZOR_ASSERT_AT(MID_ReflObject_isObjectPrimitiveArray, kSource, 669);
  return askText(env, Class_ReflObject, MID_ReflObject_isObjectPrimitiveArray,
                 {"isObjectPrimitiveArray", "cJBReflUtil::isObjectPrimitiveArray",
                  "cJBReflUtil::isObjectPrimitiveArray"},
                 object);
}

int cJBReflUtil::isObjectAnArray(JNIEnv* env, jobject object) {
  if (env == nullptr) env = m_env;
  ZOR_ASSERT_AT(Class_ReflObject, kSource, 709);
  ZOR_ASSERT_AT(MID_ReflObject_isObjectAnArray, kSource, 710);
  jint answer = cJBJNI::CallStaticIntMethod(env, Class_ReflObject, MID_ReflObject_isObjectAnArray,
                                            "isObjectAnArray", object);
  return answer != 0 ? 1 : 0;
}

int cJBReflUtil::getObjectArrayDepth(JNIEnv* env, jobject object) {
  if (env == nullptr) env = m_env;
  ZOR_ASSERT_AT(Class_ReflObject, kSource, 734);
  ZOR_ASSERT_AT(MID_ReflObject_getObjectArrayDepth, kSource, 735);
  return cJBJNI::CallStaticIntMethod(env, Class_ReflObject, MID_ReflObject_getObjectArrayDepth,
                                     "getObjectArrayDepth", object);
}

int cJBReflUtil::doesClassHaveMethodAndSig(JNIEnv* env, jobject clazz, const char* methodName,
                                           const char* signature) {
  return doesClassHaveMethodAndSig(
      env, clazz, methodName, signature,
      cJBReflFlags(RETURNTYPE_CHECK | METHODNAME_MATCH_LOOSE | CHECK_SUPERCLASSES));
}

int cJBReflUtil::doesClassHaveMethodAndSig(JNIEnv* env, jobject clazz, const char* methodName,
                                           const char* signature, cJBReflFlags flags) {
  if (env == nullptr) env = m_env;
  ZOR_ASSERT_AT(Class_ReflObject, kSource, 765);
  ZOR_ASSERT_AT(MID_ReflObject_doesClassHaveMethodAndSig, kSource, 766);
  return memberCountWith(env, Class_ReflObject, MID_ReflObject_doesClassHaveMethodAndSig,
                         flags.bits, "doesClassHaveMethodAndSig", clazz, methodName, signature);
}

char* cJBReflUtil::getCtorSignature(JNIEnv* env, const char* szClass, const char* signature) {
  return getCtorSignature(env, szClass, signature,
                          cJBReflFlags(RETURNTYPE_NOCHECK | DATA_PROMOTION_MATCH |
                                       METHODNAME_MATCH_LOOSE | CHECK_SUPERCLASSES));
}

char* cJBReflUtil::getCtorSignature(JNIEnv* env, const char* szClass, const char* signature,
                                    cJBReflFlags flags) {
  if (env == nullptr) env = m_env;
  ZOR_ASSERT_AT(MID_ReflClass_getCtorSignatureByNameAndSig, kSource, 813);
  ZOR_ASSERT_AT(Class_ReflClass, kSource, 814);
  ZOR_ASSERT_AT(szClass, kSource, 815);
  QueryStrings strings(env);
  jstring className = strings.make(szClass);
  jstring sig = signature != nullptr ? strings.make(signature) : nullptr;
  return askText(env, Class_ReflClass, MID_ReflClass_getCtorSignatureByNameAndSig,
                 {"getCtorSignature", "getCtorSignature", "getCtorSignature"}, className, sig,
                 static_cast<jint>(flags.bits));
}

char* cJBReflUtil::getObjectClassName(JNIEnv* env, jobject object) {
  if (env == nullptr) env = m_env;
  ZOR_ASSERT_AT(Class_ReflUtil, kSource, 882);
  ZOR_ASSERT_AT(MID_ReflUtil_getClassName, kSource, 883);
  return askText(env, Class_ReflUtil, MID_ReflUtil_getClassName,
                 {"getClassname", "getClassname", "getClassname"}, object);
}

char* cJBReflUtil::getFieldType(JNIEnv* env, jobject clazz, const char* sFieldName,
                                const char* type) {
  return getFieldType(env, clazz, sFieldName, type,
                      cJBReflFlags(RETURNTYPE_NOCHECK | DATA_PROMOTION_MATCH |
                                   METHODNAME_MATCH_EXACTCASE | CHECK_SUPERCLASSES));
}

char* cJBReflUtil::getFieldType(JNIEnv* env, jobject clazz, const char* sFieldName,
                                const char* type, cJBReflFlags flags) {
  if (env == nullptr) env = m_env;
  ZOR_ASSERT_AT(Class_ReflObject, kSource, 926);
  ZOR_ASSERT_AT(sFieldName, kSource, 927);
  ZOR_ASSERT_AT(MID_ReflObject_getTypeByFieldNameAndType, kSource, 928);
  const AnswerLabels labels{"getFieldType", "getFieldType", "getFieldType"};
  if (type != nullptr) {
    return memberText(env, Class_ReflObject, MID_ReflObject_getTypeByFieldNameAndType, flags.bits,
                      labels, clazz, sFieldName, type);
  }
  return memberTextByName(env, Class_ReflObject, MID_ReflObject_getTypeByFieldName, flags.bits,
                          labels, clazz, sFieldName);
}

int cJBReflUtil::doesClassHaveFieldWithType(JNIEnv* env, jobject clazz, const char* fieldName,
                                            const char* type) {
  return doesClassHaveFieldWithType(
      env, clazz, fieldName, type,
      cJBReflFlags(RETURNTYPE_CHECK | METHODNAME_MATCH_LOOSE | CHECK_SUPERCLASSES));
}

int cJBReflUtil::doesClassHaveFieldWithType(JNIEnv* env, jobject clazz, const char* fieldName,
                                            const char* type, cJBReflFlags flags) {
  if (env == nullptr) env = m_env;
  ZOR_ASSERT_AT(Class_ReflObject, kSource, 1009);
  ZOR_ASSERT_AT(MID_ReflObject_doesClassHaveFieldWithType, kSource, 1010);
  return memberCountWith(env, Class_ReflObject, MID_ReflObject_doesClassHaveFieldWithType,
                         flags.bits, "doesClassHaveFieldWithType", clazz, fieldName, type);
}

char* cJBReflUtil::getFieldNameUniqueMatch(JNIEnv* env, jobject clazz, const char* fieldName) {
  return getFieldNameUniqueMatch(
      env, clazz, fieldName,
      cJBReflFlags(RETURNTYPE_CHECK | METHODNAME_MATCH_LOOSE | CHECK_SUPERCLASSES));
}

char* cJBReflUtil::getFieldNameUniqueMatch(JNIEnv* env, jobject clazz, const char* fieldName,
                                           cJBReflFlags flags) {
  if (env == nullptr) env = m_env;
  ZOR_ASSERT_AT(Class_ReflObject, kSource, 1059);
  ZOR_ASSERT_AT(MID_ReflObject_getFieldNameUniqueMatch, kSource, 1060);
  return memberTextByName(
      env, Class_ReflObject, MID_ReflObject_getFieldNameUniqueMatch, flags.bits,
      {"getFieldNameUniqueMatch", "getFieldNameUniqueMatch", "getFieldNameUniqueMatch"}, clazz,
      fieldName);
}

// ---- member queries (additions) -----------------------------------------------------
// The helper describes the member it selects in one line (ReflObject's
// describeMethod and describeField); the member is read from the line's
// characters while the VM lends them.

cJBReflMember cJBReflUtil::getMethodMember(JNIEnv* env, jobject clazz, const char* methodName,
                                           const char* signature, cJBReflFlags flags) {
  if (env == nullptr) env = m_env;
  ZOR_ASSERT_AT(Class_ReflObject, kSource, __LINE__);
  jmethodID describe =
      laterID(env, Class_ReflObject, g_describeMethod, "describeMethod", kClassStringStringIntToString);
  return describedMember(env, Class_ReflObject, describe, "getMethodMember", clazz, methodName,
                         signature, flags.bits, cJBReflMember::fromDescription);
}

cJBReflMember cJBReflUtil::getFieldMember(JNIEnv* env, jobject clazz, const char* fieldName,
                                          const char* type, cJBReflFlags flags) {
  if (env == nullptr) env = m_env;
  ZOR_ASSERT_AT(Class_ReflObject, kSource, __LINE__);
  jmethodID describe =
      laterID(env, Class_ReflObject, g_describeField, "describeField", kClassStringStringIntToString);
  return describedMember(env, Class_ReflObject, describe, "getFieldMember", clazz, fieldName, type,
                         flags.bits, cJBReflMember::fromDescription);
}

