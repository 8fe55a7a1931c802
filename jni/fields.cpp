#include <type_traits>

#include "jni/detail/wrapper_steps.h"

using zor_ebutil_detail::checkedCall;
using zor_ebutil_detail::checkedHandleCall;
using zor_ebutil_detail::WrapperSteps;
using zor_ebutil_detail::resolveEnv;

// Instance and static fields share one frame: the target is the object or
// the class, and the template argument is the table entry to call. Values
// cross unchanged in both directions. The instance forms refuse a null object
// before the VM is asked, as the VM would crash reading it; the static forms
// pass the class as it is (HotSpot finds a static field by its ID alone).

namespace {

template <auto Get, class Target>
jobject getObjectField(JNIEnv* env, Target target, jfieldID fieldID, int kind,
                       const char* label, const char* name) {
  env = resolveEnv(env, name);
  jobject value = nullptr;
  if constexpr (std::is_same_v<Target, jclass>) {
    value = checkedCall<Get>(env, name, target, fieldID);
  } else {
    value = checkedHandleCall<Get>(env, name, target, fieldID);
  }
  // A field that holds null gives null.
  return WrapperSteps::convert(env, value, kind, label, name);
}

}  // namespace

#define ZOR_EBUTIL_DEFINE_FIELDS(Name, Type, ArrayType)                                         \
  Type cJBJNI::Get##Name##Field(JNIEnv* env, jobject obj, jfieldID fieldID) {                   \
    return checkedHandleCall<&JNINativeInterface_::Get##Name##Field>(env, "Get" #Name "Field",  \
                                                                     obj, fieldID);             \
  }                                                                                             \
  void cJBJNI::Set##Name##Field(JNIEnv* env, jobject obj, jfieldID fieldID, Type value) {       \
    checkedHandleCall<&JNINativeInterface_::Set##Name##Field>(env, "Set" #Name "Field", obj,    \
                                                              fieldID, value);                  \
  }                                                                                             \
  Type cJBJNI::GetStatic##Name##Field(JNIEnv* env, jclass clazz, jfieldID fieldID) {            \
    return checkedCall<&JNINativeInterface_::GetStatic##Name##Field>(                           \
        env, "GetStatic" #Name "Field", clazz, fieldID);                                        \
  }                                                                                             \
  void cJBJNI::SetStatic##Name##Field(JNIEnv* env, jclass clazz, jfieldID fieldID, Type value) { \
    checkedCall<&JNINativeInterface_::SetStatic##Name##Field>(env, "SetStatic" #Name "Field",   \
                                                              clazz, fieldID, value);           \
  }
ZOR_EBUTIL_JNI_PRIMITIVES(ZOR_EBUTIL_DEFINE_FIELDS)
#undef ZOR_EBUTIL_DEFINE_FIELDS

jobject cJBJNI::GetObjectField(JNIEnv* env, jobject obj, jfieldID fieldID, int kind,
                               const char* label) {
  return getObjectField<&JNINativeInterface_::GetObjectField>(env, obj, fieldID, kind, label,
                                                              "GetObjectField");
}

jobject cJBJNI::GetStaticObjectField(JNIEnv* env, jclass clazz, jfieldID fieldID, int kind,
                                     const char* label) {
  return getObjectField<&JNINativeInterface_::GetStaticObjectField>(env, clazz, fieldID, kind,
                                                                    label, "GetStaticObjectField");
}

// `value` is stored as it is and stays the caller's.
void cJBJNI::SetObjectField(JNIEnv* env, jobject obj, jfieldID fieldID, jobject value) {
  checkedHandleCall<&JNINativeInterface_::SetObjectField>(env, "SetObjectField", obj, fieldID,
                                                          value);
}

void cJBJNI::SetStaticObjectField(JNIEnv* env, jclass clazz, jfieldID fieldID, jobject value) {
  checkedCall<&JNINativeInterface_::SetStaticObjectField>(env, "SetStaticObjectField", clazz,
                                                          fieldID, value);
}
