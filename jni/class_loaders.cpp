// The class loaders FindClass falls back on. The VM's FindClass finds a class
// with the loader of the native method that is running, and on a thread with
// no Java frame at all (one that native code attached) with the system class
// loader, which knows nothing of a plugin's or a web application's classes.
// So the library learns the loaders of the code that calls it (cJBJNI::onLoad
// in JNI_OnLoad, the first native method that enters cJBNative, or
// cJBJNI::useClassLoader) and asks them where the VM's own lookup would use
// the system loader or fails. Loaders are held by weak global references, so
// that a loader and its native library can still be unloaded.

#include "jni/detail/class_loaders.h"

#include <jvmti.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "jni/cJBClassSlots.h"
#include "jni/cJBJNI.h"
#include "jni/cJBThreadScope.h"
#include "jni/detail/wrapper_steps.h"

using zor_ebutil_detail::functions;

namespace {

// The learned loaders, in the order learned. The lock guards the list only:
// it is never held across a call into Java.
std::mutex g_lock;
std::vector<jweak> g_loaders;
// Whether the list may be non-empty: FindClass reads it without the lock.
std::atomic<bool> g_anyLoader{false};
// Whether a native method's class has been asked for its loader.
std::atomic<bool> g_callerNoted{false};
// The loader learned from that native method, to be noted again once it is gone.
jweak g_callerLoader = nullptr;

// The VM's tool interface, for the frames of the calling thread; null when
// the VM offers none.
jvmtiEnv* toolInterface(JNIEnv* env) {
  static std::atomic<jvmtiEnv*> cached{nullptr};
  static std::atomic<bool> tried{false};
  if (jvmtiEnv* tool = cached.load(std::memory_order_acquire)) return tool;
  if (tried.exchange(true)) return cached.load(std::memory_order_acquire);
  JavaVM* vm = nullptr;
  jvmtiEnv* tool = nullptr;
  if (functions(env).GetJavaVM(env, &vm) == JNI_OK &&
      vm->GetEnv(reinterpret_cast<void**>(&tool), JVMTI_VERSION_1_0) == JNI_OK) {
    cached.store(tool, std::memory_order_release);
  }
  return tool;
}

// Whether the calling thread runs no Java frame: where the VM's FindClass
// uses the system class loader. Without a tool interface, false: the VM's
// lookup stands.
bool runsNoJavaFrame(JNIEnv* env) {
  jvmtiEnv* tool = toolInterface(env);
  if (tool == nullptr) return false;
  jvmtiFrameInfo frame;
  jint count = 0;
  return tool->GetStackTrace(nullptr, 0, 1, &frame, &count) == JVMTI_ERROR_NONE && count == 0;
}

// The loader of the class that declares the method of `frame` (a new local
// reference), or null for the bootstrap loader or when it cannot be had.
jobject loaderOfFrame(JNIEnv* env, jvmtiEnv* tool, const jvmtiFrameInfo& frame) {
  jclass declaring = nullptr;
  if (tool->GetMethodDeclaringClass(frame.method, &declaring) != JVMTI_ERROR_NONE) return nullptr;
  jobject loader = nullptr;
  if (tool->GetClassLoader(declaring, &loader) != JVMTI_ERROR_NONE) loader = nullptr;
  functions(env).DeleteLocalRef(env, declaring);
  return loader;
}

// Whether the method of `frame` is declared by java.lang.System or
// java.lang.Runtime, through which Java loads a native library.
bool isLibraryLoading(JNIEnv* env, jvmtiEnv* tool, const jvmtiFrameInfo& frame) {
  jclass declaring = nullptr;
  if (tool->GetMethodDeclaringClass(frame.method, &declaring) != JVMTI_ERROR_NONE) return false;
  char* signature = nullptr;
  bool loading = false;
  if (tool->GetClassSignature(declaring, &signature, nullptr) == JVMTI_ERROR_NONE) {
    loading = std::strcmp(signature, "Ljava/lang/System;") == 0 ||
              std::strcmp(signature, "Ljava/lang/Runtime;") == 0;
    tool->Deallocate(reinterpret_cast<unsigned char*>(signature));
  }
  functions(env).DeleteLocalRef(env, declaring);
  return loading;
}

// Whether `loader` is the system class loader (or null), which the VM's own
// lookup uses already.
bool isSystemLoader(JNIEnv* env, jobject loader) {
  if (loader == nullptr) return true;
  const JNINativeInterface_& jni = functions(env);
  jclass loaderClass = jni.FindClass(env, "java/lang/ClassLoader");
  if (loaderClass == nullptr) {
    jni.ExceptionClear(env);
    return false;
  }
  jmethodID system = jni.GetStaticMethodID(env, loaderClass, "getSystemClassLoader",
                                           "()Ljava/lang/ClassLoader;");
  jobject systemLoader = system != nullptr ? jni.CallStaticObjectMethod(env, loaderClass, system) : nullptr;
  if (jni.ExceptionCheck(env)) jni.ExceptionClear(env);
  const bool same = systemLoader != nullptr && jni.IsSameObject(env, systemLoader, loader);
  jni.DeleteLocalRef(env, systemLoader);
  jni.DeleteLocalRef(env, loaderClass);
  return same;
}

// Deletes the weak references of loaders that are gone; the lock is held.
void forgetCollectedLoaders(JNIEnv* env) {
  const JNINativeInterface_& jni = functions(env);
  std::vector<jweak> live;
  for (jweak loader : g_loaders) {
    if (jni.IsSameObject(env, loader, nullptr)) {
      if (loader == g_callerLoader) {
        // The native method's loader is gone with its library: the next
        // native method's is learned.
        g_callerLoader = nullptr;
        g_callerNoted.store(false, std::memory_order_release);
      }
      jni.DeleteWeakGlobalRef(env, loader);
    } else {
      live.push_back(loader);
    }
  }
  g_loaders.swap(live);
  g_anyLoader.store(!g_loaders.empty(), std::memory_order_release);
}

// Adds `loader` to the learned ones unless it is among them; the weak
// reference made for it, or null.
jweak learn(JNIEnv* env, jobject loader) {
  if (loader == nullptr) return nullptr;
  const JNINativeInterface_& jni = functions(env);
  std::lock_guard<std::mutex> lock(g_lock);
  forgetCollectedLoaders(env);
  for (jweak known : g_loaders) {
    if (jni.IsSameObject(env, known, loader)) return nullptr;
  }
  jweak weak = jni.NewWeakGlobalRef(env, loader);
  if (weak == nullptr) return nullptr;
  g_loaders.push_back(weak);
  g_anyLoader.store(true, std::memory_order_release);
  return weak;
}

// New local references to the learned loaders still alive, in order.
std::vector<jobject> liveLoaders(JNIEnv* env) {
  const JNINativeInterface_& jni = functions(env);
  std::vector<jobject> live;
  std::lock_guard<std::mutex> lock(g_lock);
  for (jweak loader : g_loaders) {
    if (jobject local = jni.NewLocalRef(env, loader)) live.push_back(local);
  }
  return live;
}

enum class Outcome { Found, Unknown, Failed };

// `name` through `loader` as FindClass would find it (Class.forName,
// initialised): Found with the class in `found`; Unknown, with nothing
// pending, when the loader does not know it (ClassNotFoundException); Failed
// with the exception pending when the class was found but could not be
// loaded or initialised.
Outcome forName(JNIEnv* env, jobject loader, const char* name, jclass* found) {
  const JNINativeInterface_& jni = functions(env);
  *found = nullptr;
  std::string dotted(name);
  for (char& c : dotted) {
    if (c == '/') c = '.';
  }
  jclass classClass = jni.FindClass(env, "java/lang/Class");
  if (classClass == nullptr) return Outcome::Failed;
  Outcome outcome = Outcome::Failed;
  jmethodID method = jni.GetStaticMethodID(
      env, classClass, "forName", "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;");
  jstring text = method != nullptr ? jni.NewStringUTF(env, dotted.c_str()) : nullptr;
  if (text != nullptr) {
    jobject result = jni.CallStaticObjectMethod(env, classClass, method, text, JNI_TRUE, loader);
    if (jni.ExceptionCheck(env)) {
      jthrowable thrown = jni.ExceptionOccurred(env);
      jclass notFound = nullptr;
      if (thrown != nullptr) {
        jni.ExceptionClear(env);
        notFound = jni.FindClass(env, "java/lang/ClassNotFoundException");
        if (notFound != nullptr && jni.IsInstanceOf(env, thrown, notFound)) {
          outcome = Outcome::Unknown;
        } else {
          jni.ExceptionClear(env);
          jni.Throw(env, thrown);
        }
      }
      jni.DeleteLocalRef(env, notFound);
      jni.DeleteLocalRef(env, thrown);
    } else if (result != nullptr) {
      *found = static_cast<jclass>(result);
      outcome = Outcome::Found;
    } else {
      outcome = Outcome::Unknown;
    }
    jni.DeleteLocalRef(env, text);
  }
  jni.DeleteLocalRef(env, classClass);
  return outcome;
}

// `name` through the learned loaders in turn, as forName says; the loaders'
// local references are deleted.
Outcome throughLearnedLoaders(JNIEnv* env, const char* name, jclass* found) {
  Outcome outcome = Outcome::Unknown;
  for (jobject loader : liveLoaders(env)) {
    if (outcome == Outcome::Unknown) outcome = forName(env, loader, name, found);
    functions(env).DeleteLocalRef(env, loader);
  }
  return outcome;
}

// Whether the pending exception is the VM's "no such class" answer.
bool noClassFound(JNIEnv* env, jthrowable thrown) {
  const JNINativeInterface_& jni = functions(env);
  jclass noClass = jni.FindClass(env, "java/lang/NoClassDefFoundError");
  if (noClass == nullptr) {
    jni.ExceptionClear(env);
    return false;
  }
  const bool answer = jni.IsInstanceOf(env, thrown, noClass);
  jni.DeleteLocalRef(env, noClass);
  return answer;
}

// The loader of the class that called System.loadLibrary (or load, or their
// Runtime forms) on this thread, which is the loader the VM's FindClass uses
// in JNI_OnLoad: the first frame below those of System and Runtime. A new
// local reference, or null.
jobject loaderOfLibraryLoader(JNIEnv* env) {
  jvmtiEnv* tool = toolInterface(env);
  if (tool == nullptr) return nullptr;
  constexpr jint kFrames = 64;
  jvmtiFrameInfo frames[kFrames];
  jint count = 0;
  if (tool->GetStackTrace(nullptr, 0, kFrames, frames, &count) != JVMTI_ERROR_NONE) return nullptr;
  bool inLoading = false;
  for (jint i = 0; i < count; ++i) {
    const bool loading = isLibraryLoading(env, tool, frames[i]);
    if (loading) inLoading = true;
    if (inLoading && !loading) return loaderOfFrame(env, tool, frames[i]);
  }
  return nullptr;
}

}  // namespace

namespace zor_ebutil_detail {

jclass findClass(JNIEnv* env, const char* name) {
  const JNINativeInterface_& jni = functions(env);
  if (!g_anyLoader.load(std::memory_order_acquire)) return jni.FindClass(env, name);
  jclass found = nullptr;
  if (runsNoJavaFrame(env)) {
    // Where the VM would take the system loader, the learned ones come
    // first, and the VM's own lookup after them.
    const Outcome outcome = throughLearnedLoaders(env, name, &found);
    if (outcome == Outcome::Found) return found;
    if (outcome == Outcome::Failed) return nullptr;
    return jni.FindClass(env, name);
  }
  found = jni.FindClass(env, name);
  if (found != nullptr || !jni.ExceptionCheck(env)) return found;
  // The VM's lookup failed: a learned loader may know the class. Any other
  // failure (the class's initialiser threw) stays as the VM left it.
  jthrowable thrown = jni.ExceptionOccurred(env);
  if (thrown == nullptr) return nullptr;
  jni.ExceptionClear(env);
  if (!noClassFound(env, thrown)) {
    jni.Throw(env, thrown);
    jni.DeleteLocalRef(env, thrown);
    return nullptr;
  }
  const Outcome outcome = throughLearnedLoaders(env, name, &found);
  // No learned loader knows it either: the VM's answer stands.
  if (outcome == Outcome::Unknown) jni.Throw(env, thrown);
  jni.DeleteLocalRef(env, thrown);
  return found;
}

}  // namespace zor_ebutil_detail

jint cJBJNI::onLoad(JavaVM* vm) {
  JNIEnv* env = nullptr;
  if (vm == nullptr || vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_2) != JNI_OK) {
    return JNI_VERSION_1_8;
  }
  cJBThreadScope::noteEnvironment(env);
  // A library loaded again whose image stayed in memory: its handles'
  // slots of the classes of the loader that is gone are emptied first.
  cJBClassSlots::releaseCollected(env);
  jobject loader = loaderOfLibraryLoader(env);
  if (loader != nullptr && !isSystemLoader(env, loader)) learn(env, loader);
  functions(env).DeleteLocalRef(env, loader);
  return JNI_VERSION_1_8;
}

void cJBJNI::onUnload(JavaVM* vm) {
  JNIEnv* env = nullptr;
  if (vm == nullptr || vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_2) != JNI_OK) {
    return;
  }
  cJBClassSlots::releaseCollected(env);
  std::lock_guard<std::mutex> lock(g_lock);
  forgetCollectedLoaders(env);
}

void cJBJNI::useClassLoader(JNIEnv* env, jobject loader) {
  env = zor_ebutil_detail::resolveEnv(env, "useClassLoader");
  learn(env, loader);
}

void cJBJNI::noteNativeCaller(JNIEnv* env) noexcept {
  if (env == nullptr || g_callerNoted.load(std::memory_order_acquire)) return;
  if (g_callerNoted.exchange(true, std::memory_order_acq_rel)) return;
  jvmtiEnv* tool = toolInterface(env);
  if (tool == nullptr) return;
  cJBClassSlots::releaseCollected(env);
  jvmtiFrameInfo frame;
  jint count = 0;
  // The top frame is the native method that entered cJBNative.
  if (tool->GetStackTrace(nullptr, 0, 1, &frame, &count) != JVMTI_ERROR_NONE || count < 1) return;
  jobject loader = loaderOfFrame(env, tool, frame);
  if (loader != nullptr && !isSystemLoader(env, loader)) {
    jweak weak = learn(env, loader);
    std::lock_guard<std::mutex> lock(g_lock);
    if (weak != nullptr) g_callerLoader = weak;
  }
  functions(env).DeleteLocalRef(env, loader);
}
