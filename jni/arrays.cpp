#include "jni/detail/wrapper_steps.h"

using zor_ebutil_detail::checkedCall;
using zor_ebutil_detail::checkedHandleCall;
using zor_ebutil_detail::checkedNewReference;
using zor_ebutil_detail::functions;
using zor_ebutil_detail::WrapperSteps;
using zor_ebutil_detail::resolveEnv;
using zor_ebutil_detail::throwJNIFailure;

// Each family is written once over the JNI function table: the template
// argument is the table entry the wrapper calls, and the element and array
// types follow from the arguments. Nothing is allocated or copied here; data
// moves between the VM and the caller's buffer, or through the VM's own
// element buffer. Every VM function here but the creations reads the array
// it is given, and crashes on a null one: a null array is refused under the
// wrapper's name before the VM is asked.

namespace {

template <auto Region, class Array, class T>
void getArrayRegion(JNIEnv* env, Array array, jsize start, jsize len, T* buf, const char* name) {
  // The first element is cleared before anything else, so that it holds a
  // defined value even when the VM refuses the region. A null buffer is valid
  // for a region of length 0 and is left alone.
  if (buf != nullptr) buf[0] = T();
  checkedHandleCall<Region>(env, name, array, start, len, buf);
}

// The whole array into `buf`, which must have room for GetArrayLength
// elements. The VM's region function is called directly: `buf` is not
// cleared beforehand.
template <auto Region, class Array, class T>
void getWholeArray(JNIEnv* env, Array array, T* buf, const char* name) {
  env = resolveEnv(env, name);
  if (array == nullptr) throwJNIFailure(name);
  jsize length = cJBJNI::GetArrayLength(env, array);
  checkedCall<Region>(env, name, array, static_cast<jsize>(0), length, buf);
}

// A new array made by `Create` from `args`, in the kind the caller asked for.
template <auto Create, class... Args>
jobject newArray(JNIEnv* env, int kind, const char* label, const char* name, Args... args) {
  env = resolveEnv(env, name);
  jobject array = (functions(env).*Create)(env, args...);
  return checkedNewReference(env, array, kind, label, name);
}

template <auto Get, class Array>
auto getArrayElements(JNIEnv* env, Array array, const char* label, const char* name) {
  // Whether the VM hands out a copy is not asked: the release copies back
  // in either case.
  jboolean* noIsCopy = nullptr;
  auto elems = checkedHandleCall<Get>(env, name, array, noIsCopy);
  if (elems == nullptr) throwJNIFailure(name);
  WrapperSteps::noteTrack(elems, label);
  return elems;
}

// Mode 0: the buffer is copied back into the array and freed. The note is
// withdrawn only once the VM has taken the buffer back without complaint.
template <auto Release, class Array, class T>
void releaseArrayElements(JNIEnv* env, Array array, T* elems, const char* label,
                          const char* name) {
  const jint copyBackAndFree = 0;
  checkedHandleCall<Release>(env, name, array, elems, copyBackAndFree);
  WrapperSteps::noteUntrack(elems, label);
}

}  // namespace

#define ZOR_EBUTIL_DEFINE_ARRAYS(Name, Type, ArrayType)                                         \
  void cJBJNI::Get##Name##ArrayRegion(JNIEnv* env, ArrayType array, jsize start, jsize len,     \
                                      Type* buf) {                                              \
    getArrayRegion<&JNINativeInterface_::Get##Name##ArrayRegion>(env, array, start, len, buf,   \
                                                                 "Get" #Name "ArrayRegion");    \
  }                                                                                             \
  void cJBJNI::Set##Name##ArrayRegion(JNIEnv* env, ArrayType array, int start, int len,         \
                                      Type* buf, const char*) {                                 \
    checkedHandleCall<&JNINativeInterface_::Set##Name##ArrayRegion>(                            \
        env, "Set" #Name "ArrayRegion", array, static_cast<jsize>(start),                       \
        static_cast<jsize>(len), static_cast<const Type*>(buf));                                \
  }                                                                                             \
  jobject cJBJNI::New##Name##Array(JNIEnv* env, int length, int kind, const char* label) {      \
    return newArray<&JNINativeInterface_::New##Name##Array>(env, kind, label,                   \
                                                            "New" #Name "Array",                \
                                                            static_cast<jsize>(length));        \
  }                                                                                             \
  Type* cJBJNI::Get##Name##ArrayElements(JNIEnv* env, ArrayType array, const char* label) {     \
    return getArrayElements<&JNINativeInterface_::Get##Name##ArrayElements>(                    \
        env, array, label, "Get" #Name "ArrayElements");                                        \
  }                                                                                             \
  void cJBJNI::Release##Name##ArrayElements(JNIEnv* env, ArrayType array, Type* elems,          \
                                            const char* label) {                                \
    releaseArrayElements<&JNINativeInterface_::Release##Name##ArrayElements>(                   \
        env, array, elems, label, "Release" #Name "ArrayElements");                             \
  }                                                                                             \
  void cJBJNI::Get##Name##Array(JNIEnv* env, ArrayType array, Type* buf) {                      \
    getWholeArray<&JNINativeInterface_::Get##Name##ArrayRegion>(env, array, buf,                \
                                                                "Get" #Name "Array");           \
  }
ZOR_EBUTIL_JNI_PRIMITIVES(ZOR_EBUTIL_DEFINE_ARRAYS)
#undef ZOR_EBUTIL_DEFINE_ARRAYS

jsize cJBJNI::GetArrayLength(JNIEnv* env, jarray array) {
  return checkedHandleCall<&JNINativeInterface_::GetArrayLength>(env, "GetArrayLength", array);
}

jobjectArray cJBJNI::NewObjectArray(JNIEnv* env, jsize length, jclass elementClass, int kind,
                                    const char* label) {
  // Every element starts out null. The VM reads the element class.
  jobject noInitialElement = nullptr;
  env = resolveEnv(env, "NewObjectArray");
  if (elementClass == nullptr) throwJNIFailure("NewObjectArray");
  return static_cast<jobjectArray>(newArray<&JNINativeInterface_::NewObjectArray>(
      env, kind, label, "NewObjectArray", length, elementClass, noInitialElement));
}

jobject cJBJNI::GetObjectArrayElement(JNIEnv* env, jobjectArray array, jsize index, int kind,
                                      const char* label) {
  env = resolveEnv(env, "GetObjectArrayElement");
  jobject element = checkedHandleCall<&JNINativeInterface_::GetObjectArrayElement>(
      env, "GetObjectArrayElement", array, index);
  // A null element is an ordinary answer and comes back as null.
  return WrapperSteps::convert(env, element, kind, label, "GetObjectArrayElement");
}

void cJBJNI::SetObjectArrayElement(JNIEnv* env, jobjectArray array, jsize index, jobject value,
                                   const char*) {
  checkedHandleCall<&JNINativeInterface_::SetObjectArrayElement>(env, "SetObjectArrayElement",
                                                                 array, index, value);
}
