#ifndef ZOR_EBUTIL_CJBREFLUTIL_H
#define ZOR_EBUTIL_CJBREFLUTIL_H

#include <jni.h>

#include "../zor_ebutil_export.h"
#include "cJBReflFlags.h"
#include "cJBReflMember.h"

/// \file
/// The reflection helper: questions about Java classes answered by the
/// library's Java helper classes (zor_ebutil.jar).

/// An empty class kept for its exported name: the reflection helper keeps its
/// classes in its own members (cJBReflUtil::Class_ReflUtil and the others), and
/// makes one of these with itself and deletes it with itself.
class ZOR_EBUTIL_API cJBClassCache {
public:
  /// An empty cache.
  cJBClassCache();
  /// Nothing to release.
  virtual ~cJBClassCache();
};

/// Addition: the fifteen queries of cJBReflUtil, named as they are, in the order
/// of their declarations. cJBReflUtil::defaultFlags tells the flags each one
/// combines.
enum class cJBReflQuery {
  getMethodSignature,
  doesClassHaveMethod,
  doesClassHaveField,
  getMethodReturnType,
  getMethodNameUniqueMatch,
  doesClassExist,
  isObjectPrimitiveArray,
  isObjectAnArray,
  getObjectArrayDepth,
  doesClassHaveMethodAndSig,
  getCtorSignature,
  getObjectClassName,
  getFieldType,
  doesClassHaveFieldWithType,
  getFieldNameUniqueMatch,
};

/// Answers questions about Java classes, methods, fields and objects through
/// the static methods of the Java helper classes com/morvik/javab/ReflUtil,
/// ReflObject and ReflClass, which must be on the VM's class path
/// (zor_ebutil.jar). Call Instance() once to bind them, then the queries, then
/// Cleanup().
///
/// Every query asserts (in every build) that the helper is bound and that its
/// required name argument is not null; a query made before Instance() stops
/// the process on that assertion. A Java exception in a helper method arrives
/// as cJBExceptJavaException ("CallStaticObjectMethodV" or
/// "CallStaticIntMethodV"), after the query's local references are given
/// back; any other wrapper failure as its cJBExcept. Text answers are bridge
/// memory owned by the caller, given back with cJBJNI::freeMemory; null means
/// "no answer" (or an allocation callback that gave no buffer). Names and
/// signatures are modified UTF-8; class and object arguments are references
/// valid on the calling thread.
class ZOR_EBUTIL_API cJBReflUtil {
public:
  /// \name Flags
  /// Flags passed to the Java helper methods, combined with bitwise or. They
  /// are variables: the queries read their values at every call.
  ///@{
  static int CHECK_NOSUPERCLASSES;        ///< 0: members of the class itself only.
  static int CHECK_SUPERCLASSES;          ///< 1: inherited members too.
  static int METHODNAME_MATCH_LOOSE;      ///< 0: names match ignoring ASCII case.
  static int METHODNAME_MATCH_EXACTCASE;  ///< 2: names match exactly.
  static int DATA_NOPROMOTION_MATCH;      ///< 0: argument types match exactly.
  static int DATA_PROMOTION_MATCH;        ///< 4: arguments may be widened to match.
  static int RETURNTYPE_CHECK;            ///< 0: the return type takes part in the match.
  static int RETURNTYPE_NOCHECK;          ///< 8: the return type is ignored.
  ///@}

  /// Binds the helper: finds the three helper classes (as global references)
  /// and their sixteen static method IDs, and returns the one helper, owned by
  /// the library (Cleanup deletes it). Later calls return the same helper.
  /// A binding that fails is cJBExceptJBFatal "JNI error initializing native
  /// IDs", and the helper stays unbound.
  ///
  /// Threading: Instance and Cleanup change process-wide state without a
  /// lock. The caller serialises them: no two at once, and neither while a
  /// query runs on another thread. The call that binds (the first one, or the
  /// first after a Cleanup or a failed binding) keeps its `env` as the
  /// helper's environment, valid only on that call's thread; later Instance
  /// calls leave the environment as it is, whatever `env` they pass.
  static cJBReflUtil* Instance(JNIEnv* env);
  /// Deletes the helper and releases its class references. With a non-null
  /// `env` that `env` becomes the helper's environment (bound or not) and the
  /// references are released through it; with a null `env` through the
  /// environment already kept, which stays kept. Never throws.
  static void Cleanup(JNIEnv* env);

  /// A copy that shares the helper's static state; destroying it leaves the
  /// helper bound.
  cJBReflUtil(const cJBReflUtil& other);
  /// Shares `other`'s static state; returns this object.
  cJBReflUtil& operator=(const cJBReflUtil& other);
  /// Releases the helper's global class references when it is the singleton
  /// (Cleanup deletes it); destroying any other object while there is a
  /// singleton releases nothing.
  virtual ~cJBReflUtil();

  /// \name Queries
  /// Once the helper is bound they may run on several threads at once, each
  /// passing its own thread's environment (attached to the VM). A null `env`
  /// means the helper's environment (see Instance), which is valid only on the
  /// thread that gave it: a null `env` on any other thread is outside the
  /// contract (the VM may crash).
  ///@{
  /// The full JNI signature (`"(I)Ljava/lang/String;"`) of the one method of
  /// `clazz` named `szMethodName` (any ASCII case, inherited methods too) whose
  /// arguments match `signature` (`"(I)"`, widening allowed; null: the name
  /// alone), or null. The caller frees the answer with cJBJNI::freeMemory.
  static char* getMethodSignature(JNIEnv* env, jobject clazz, const char* szMethodName,
                                  const char* signature);
  /// The number of methods of `clazz` named `methodName` (any case, inherited
  /// too). `checkReturnType` chooses RETURNTYPE_CHECK (true) or
  /// RETURNTYPE_NOCHECK (false).
  static int doesClassHaveMethod(JNIEnv* env, jobject clazz, const char* methodName,
                                 bool checkReturnType);
  /// The number of fields of `clazz` named `fieldName` (any case, inherited too).
  static int doesClassHaveField(JNIEnv* env, jobject clazz, const char* fieldName);
  /// The return type descriptor (`"I"`, `"Ljava/lang/String;"`, `"V"`) of the
  /// one method selected as by getMethodSignature (the return type taking part
  /// in the match), or null. The caller frees the answer.
  static char* getMethodReturnType(JNIEnv* env, jobject clazz, const char* szMethodName,
                                   const char* signature);
  /// The name, as declared, of the only method of `clazz` that matches
  /// `methodName` in any case, or null when none or several do. The caller
  /// frees the answer.
  static char* getMethodNameUniqueMatch(JNIEnv* env, jobject clazz, const char* methodName);
  /// 1 if a class of that name (dotted or slashed) can be found, without
  /// initialising it; else 0.
  static int doesClassExist(JNIEnv* env, const char* className);
  /// For an array whose innermost component type is primitive, that type's
  /// descriptor letter (`"I"` for `int[][]`); null for other objects and null.
  /// The caller frees the answer.
  static char* isObjectPrimitiveArray(JNIEnv* env, jobject object);
  /// 1 if `object` is an array, else 0.
  static int isObjectAnArray(JNIEnv* env, jobject object);
  /// The number of array dimensions of `object`'s class (0 for a non-array).
  static int getObjectArrayDepth(JNIEnv* env, jobject object);
  /// The number of methods of `clazz` that match `methodName` (any case) and
  /// `signature` (exact argument types and the return type), inherited too.
  static int doesClassHaveMethodAndSig(JNIEnv* env, jobject clazz, const char* methodName,
                                       const char* signature);
  /// The descriptor (`"(I)V"`) of the one constructor of the class named
  /// `szClass` whose arguments match `signature` (widening allowed; null: the
  /// class must have exactly one), or null. The caller frees the answer.
  static char* getCtorSignature(JNIEnv* env, const char* szClass, const char* signature);
  /// `object.getClass().getName()` (`"java.lang.String"`, `"[I"`); for a
  /// `jclass` the name of the class it stands for; null for null. The caller
  /// frees the answer.
  static char* getObjectClassName(JNIEnv* env, jobject object);
  /// The type descriptor of the one field of `clazz` named exactly
  /// `sFieldName` whose type matches `type` (null: the name alone), or null.
  /// The caller frees the answer.
  static char* getFieldType(JNIEnv* env, jobject clazz, const char* sFieldName, const char* type);
  /// The number of fields of `clazz` that match `fieldName` (any case) and the
  /// descriptor `type`, inherited too.
  static int doesClassHaveFieldWithType(JNIEnv* env, jobject clazz, const char* fieldName,
                                        const char* type);
  /// The name, as declared, of the only field of `clazz` that matches
  /// `fieldName` in any case, or null when none or several do. The caller
  /// frees the answer.
  static char* getFieldNameUniqueMatch(JNIEnv* env, jobject clazz, const char* fieldName);
  ///@}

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

  /// The flags that `query` combines from the flag variables while they hold
  /// their initial values: `getMethodSignature(env, c, n, s)` answers as
  /// `getMethodSignature(env, c, n, s, defaultFlags(cJBReflQuery::getMethodSignature))`
  /// (13) until a flag variable is changed. doesClassHaveMethod's are those of
  /// its switch false (9); its switch true puts RETURNTYPE_CHECK in place of
  /// RETURNTYPE_NOCHECK (1). The five queries that pass no flags
  /// (doesClassExist, isObjectPrimitiveArray, isObjectAnArray,
  /// getObjectArrayDepth, getObjectClassName) answer cJBReflFlags() (0). Reads
  /// no process-wide state; any thread may call it, bound or not.
  static cJBReflFlags defaultFlags(cJBReflQuery query);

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
  /// The helper of Instance(), made with the environment it binds through.
  explicit cJBReflUtil(JNIEnv* env);

  /// Binds the class references and method IDs; throws cJBExceptJBFatal.
  void initReflectionIDs();
  /// Makes the (empty) class cache.
  void initClassCache();
  /// Whether the helper is bound.
  static bool isRunning();

  /// \name Cached handles
  /// The helper classes (global references) and their static method IDs, set
  /// by Instance(); the class references are null while the helper is unbound.
  ///@{
  static jclass Class_ReflClass;   ///< com/morvik/javab/ReflClass.
  static jclass Class_ReflObject;  ///< com/morvik/javab/ReflObject.
  static jclass Class_ReflUtil;    ///< com/morvik/javab/ReflUtil.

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
  ///@}

private:
  static jmethodID initStaticMethodID(jclass clazz, const char* name, const char* signature);
  static jclass getReflectionHandle();

  cJBClassCache* m_pClassCache;

  static cJBReflUtil* m_instance;
  static JNIEnv* m_env;
};

#endif
