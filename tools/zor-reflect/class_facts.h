// Two facts about a loaded class that the reflection helpers do not give,
// asked of its Class object through the library's call wrappers (neither
// initialises the class).
#pragma once

#include <jni.h>

namespace zor_reflect {

/// Class.getModifiers() of `type`: public, abstract, interface... as
/// java.lang.reflect.Modifier has them. Throws what the wrappers throw.
int classModifiers(JNIEnv* env, jclass type);

/// Whether `type` is java.lang.Throwable or a subclass of it
/// (Throwable.class.isAssignableFrom(type)). Throws what the wrappers throw.
bool isThrowableClass(JNIEnv* env, jclass type);

}  // namespace zor_reflect
