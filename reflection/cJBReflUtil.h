#ifndef ZOR_EBUTIL_CJBREFLUTIL_H
#define ZOR_EBUTIL_CJBREFLUTIL_H

#include <jni.h>

#include "../zor_ebutil_export.h"
#include "cJBReflFlags.h"
#include "cJBReflMember.h"

// Holds nothing; one is made with each reflection helper.
class ZOR_EBUTIL_API cJBClassCache {
public:
  cJBClassCache();
  virtual ~cJBClassCache();
};

// Answers questions about Java classes, methods, fields and objects through
// the static methods of the Java helper classes com/morvik/javab/ReflUtil,
// ReflObject and ReflClass. Call Instance once to bind them, then the queries,
// then Cleanup. Text answers are bridge memory owned by the caller, given back
// with cJBJNI::freeMemory; null means "no answer".
class ZOR_EBUTIL_API cJBReflUtil {
public:
  // Flags passed to the Java helper methods, combined with bitwise or. They are
  // variables: the queries read their values at every call.
  static int CHECK_NOSUPERCLASSES;
  static int CHECK_SUPERCLASSES;
  static int METHODNAME_MATCH_LOOSE;
  static int METHODNAME_MATCH_EXACTCASE;
  static int DATA_NOPROMOTION_MATCH;
  static int DATA_PROMOTION_MATCH;
  static int RETURNTYPE_CHECK;
  static int RETURNTYPE_NOCHECK;

  // Threading: Instance and Cleanup change process-wide state without a
  // lock. The caller serialises them: no two at once, and neither while a
  // query runs on another thread. The call that binds (the first one, or the
  // first after a Cleanup or a failed binding) keeps its `env` as the helper's
  // environment, valid only on that call's thread; later Instance calls return
  // the same helper and leave the environment as it is, whatever `env` they
  // pass. Cleanup with a non-null `env` makes that `env` the helper's
  // environment (bound or not) and releases the class references through it;
  // with a null `env` it releases them through the environment already kept.
  // The environment stays kept after Cleanup.
  static cJBReflUtil* Instance(JNIEnv* env);
  static void Cleanup(JNIEnv* env);

  // Copies share the static state. Destroying an object other than the
  // singleton, while there is one, releases nothing: only Cleanup does.
  cJBReflUtil(const cJBReflUtil& other);
  cJBReflUtil& operator=(const cJBReflUtil& other);
  virtual ~cJBReflUtil();

  // The queries. Once the helper is bound they may run on several threads at
  // once, each passing its own thread's environment (attached to the VM). A
  // null `env` means the helper's environment (see Instance), which is valid
  // only on the thread that gave it: a null `env` on any other thread is
  // outside the contract (the VM may crash). Class and object arguments are
  // references valid on the calling thread.
  static char* getMethodSignature(JNIEnv* env, jobject clazz, const char* szMethodName,
                                  const char* signature);
  static int doesClassHaveMethod(JNIEnv* env, jobject clazz, const char* methodName,
                                 bool checkReturnType);
  static int doesClassHaveField(JNIEnv* env, jobject clazz, const char* fieldName);
  static char* getMethodReturnType(JNIEnv* env, jobject clazz, const char* szMethodName,
                                   const char* signature);
  static char* getMethodNameUniqueMatch(JNIEnv* env, jobject clazz, const char* methodName);
  static int doesClassExist(JNIEnv* env, const char* className);
  static char* isObjectPrimitiveArray(JNIEnv* env, jobject object);
  static int isObjectAnArray(JNIEnv* env, jobject object);
  static int getObjectArrayDepth(JNIEnv* env, jobject object);
  static int doesClassHaveMethodAndSig(JNIEnv* env, jobject clazz, const char* methodName,
                                       const char* signature);
  static char* getCtorSignature(JNIEnv* env, const char* szClass, const char* signature);
  static char* getObjectClassName(JNIEnv* env, jobject object);
  static char* getFieldType(JNIEnv* env, jobject clazz, const char* sFieldName, const char* type);
  static int doesClassHaveFieldWithType(JNIEnv* env, jobject clazz, const char* fieldName,
                                        const char* type);
  static char* getFieldNameUniqueMatch(JNIEnv* env, jobject clazz, const char* fieldName);

  /// @name Queries with their flags as an argument (additions)
  /// Each answers as the query of the same name, with the flags given instead
  /// of those the query combines from the process-wide flag variables, which
  /// these forms never read: `getMethodSignature(env, c, n, s)` is
  /// `getMethodSignature(env, c, n, s, cJBReflFlags(13))` while the variables
  /// hold their initial values. They assert, allocate, label and throw as the
  /// query of the same name; text answers are bridge memory owned by the
  /// caller, given back with cJBJNI::freeMemory, null for "no answer".
  /// Threads: once the helper is bound, any number of threads may call them at
  /// once, each passing its own environment (a null `env` means the helper's
  /// environment, valid only on the thread that bound it), also while another
  /// thread changes the flag variables.
  /// @{

  /// The JNI signature of the one method of `clazz` that the name and the
  /// signature (null: the name alone) select under `flags`; null if none.
  static char* getMethodSignature(JNIEnv* env, jobject clazz, const char* szMethodName,
                                  const char* signature, cJBReflFlags flags);
  /// How many methods of `clazz` match the name under `flags` (each overload counts).
  static int doesClassHaveMethod(JNIEnv* env, jobject clazz, const char* methodName,
                                 cJBReflFlags flags);
  /// How many fields of `clazz` match the name under `flags`.
  static int doesClassHaveField(JNIEnv* env, jobject clazz, const char* fieldName,
                                cJBReflFlags flags);
  /// The return type descriptor of the one method selected as by
  /// getMethodSignature; null if none.
  static char* getMethodReturnType(JNIEnv* env, jobject clazz, const char* szMethodName,
                                   const char* signature, cJBReflFlags flags);
  /// The declared name of the only method that the name matches under `flags`;
  /// null for none or several (overloads).
  static char* getMethodNameUniqueMatch(JNIEnv* env, jobject clazz, const char* methodName,
                                        cJBReflFlags flags);
  /// How many methods of `clazz` match the name and the signature under `flags`.
  static int doesClassHaveMethodAndSig(JNIEnv* env, jobject clazz, const char* methodName,
                                       const char* signature, cJBReflFlags flags);
  /// The JNI signature of the one constructor of the named class that the
  /// signature (null: the class's only constructor) selects under `flags`; null if none.
  static char* getCtorSignature(JNIEnv* env, const char* szClass, const char* signature,
                                cJBReflFlags flags);
  /// The type descriptor of the one field that the name and the type (null:
  /// the name alone) select under `flags`; null if none.
  static char* getFieldType(JNIEnv* env, jobject clazz, const char* sFieldName, const char* type,
                            cJBReflFlags flags);
  /// How many fields of `clazz` match the name and the type under `flags`.
  static int doesClassHaveFieldWithType(JNIEnv* env, jobject clazz, const char* fieldName,
                                        const char* type, cJBReflFlags flags);
  /// The declared name of the only field that the name matches under `flags`;
  /// null for none or several.
  static char* getFieldNameUniqueMatch(JNIEnv* env, jobject clazz, const char* fieldName,
                                       cJBReflFlags flags);

  /// The one method of `clazz` that the name and the signature (null: the name
  /// alone) select under `flags`, as getMethodSignature selects it, with its
  /// declared name, its own descriptor, its modifiers (static or not) and its
  /// declaring class: `getMethodMember(env, String, "VALUEOF", "(B)",
  /// CHECK_SUPERCLASSES | DATA_PROMOTION_MATCH)` is `valueOf`,
  /// `(I)Ljava/lang/String;`, static, declared by `java.lang.String`. An empty
  /// cJBReflMember if none is selected (a null name selects none). The member
  /// owns its strings (see cJBReflMember). Asserts that the helper is bound
  /// ("Class_ReflObject"); throws cJBExceptJavaException if the helper method
  /// throws, and what the call wrappers throw (cJBExceptJNIFailure if the
  /// helper jar lacks ReflObject.describeMethod).
  static cJBReflMember getMethodMember(JNIEnv* env, jobject clazz, const char* methodName,
                                       const char* signature, cJBReflFlags flags);
  /// The one field of `clazz` that the name and the type (null: the name alone)
  /// select under `flags`, as getFieldType selects it, described as by
  /// getMethodMember (the descriptor is the field's type). A name that two
  /// supertypes' fields share (an ambiguous name) selects none. Asserts and
  /// throws as getMethodMember (ReflObject.describeField).
  static cJBReflMember getFieldMember(JNIEnv* env, jobject clazz, const char* fieldName,
                                      const char* type, cJBReflFlags flags);
  /// @}

protected:
  explicit cJBReflUtil(JNIEnv* env);

  void initReflectionIDs();
  void initClassCache();
  static bool isRunning();

  static jclass Class_ReflClass;
  static jclass Class_ReflObject;
  static jclass Class_ReflUtil;

  static jmethodID MID_ReflObject_getSignatureByNameAndSig;
  static jmethodID MID_ReflObject_getObjectArrayDepth;
  static jmethodID MID_ReflObject_isObjectAnArray;
  static jmethodID MID_ReflObject_isObjectPrimitiveArray;
  static jmethodID MID_ReflObject_doesClassHaveMethod;
  static jmethodID MID_ReflObject_doesClassHaveField;
  static jmethodID MID_ReflObject_doesClassExist;
  static jmethodID MID_ReflObject_getMethodRTNameByNameAndSig;
  static jmethodID MID_ReflObject_getMethodNameUniqueMatch;
  static jmethodID MID_ReflObject_getFieldNameUniqueMatch;
  static jmethodID MID_ReflObject_getTypeByFieldNameAndType;
  static jmethodID MID_ReflObject_getTypeByFieldName;
  static jmethodID MID_ReflObject_doesClassHaveFieldWithType;
  static jmethodID MID_ReflObject_doesClassHaveMethodAndSig;
  static jmethodID MID_ReflUtil_getClassName;
  static jmethodID MID_ReflClass_getCtorSignatureByNameAndSig;

private:
  static jmethodID initStaticMethodID(jclass clazz, const char* name, const char* signature);
  static jclass getReflectionHandle();

  cJBClassCache* m_pClassCache;

  static cJBReflUtil* m_instance;
  static JNIEnv* m_env;
};

#endif
