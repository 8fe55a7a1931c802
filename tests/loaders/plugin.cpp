// The native library of zortest.loaders.plugin.Plugin, loaded by a new class
// loader in each run of zortest.loaders.PluginHost. Its typed handles and
// its cJBJNI::FindClass are first used on threads that native code attached,
// which have no Java frame: they find the plugin loader's classes only
// through the loader the library learned. Built twice: with
// ZORTEST_LEARN_ON_LOAD its JNI_OnLoad learns the loader (cJBJNI::onLoad);
// without, the first native method in cJBNative does. With
// ZORTEST_KEEP_IMAGE (and default visibility) the typed layer's inline data
// are unique symbols of the library, which make the dynamic linker keep its
// image once loaded: loaded again, it still holds what its handles found for
// the previous loader, which cJBJNI::onLoad and onUnload release.
#include <jni.h>

#include <string>
#include <thread>

#include "jni/cJBJNI.h"
#include "jni/cJBNative.h"
#include "jni/cJBRefs.h"
#include "jni/cJBThreadScope.h"
#include "typed/cJBTyped.h"

#if defined(ZORTEST_KEEP_IMAGE)
namespace zortest_plugin {
#else
namespace {
#endif

ZOR_EBUTIL_JAVA_CLASS(PluginOnly, "zortest/loaders/plugin/PluginOnly");
ZOR_EBUTIL_JAVA_CLASS(LoaderProbe, "zortest/typed/LoaderProbe");

const cJBStaticField<PluginOnly, jstring> pluginMarker("marker");
const cJBStaticField<LoaderProbe, jstring> probeMarker("marker");

// What the calling thread finds: the two markers, and whether FindClass finds
// the class the typed handle found.
std::string findings(JNIEnv* env) {
  std::string found = cJBJNI::toStdString(env, pluginMarker.get(env).get());
  found += "," + cJBJNI::toStdString(env, probeMarker.get(env).get());
  cJBLocalRef<jclass> byName(env, cJBJNI::FindClass(env, "zortest.loaders.plugin.PluginOnly",
                                                    cJBJNI::LOCAL_REF, "plugin"));
  found += env->IsSameObject(byName.get(), cJBClass<PluginOnly>::get(env)) ? ",same" : ",other";
  return found;
}

// findings() on a new thread, attached with AttachCurrentThread or a scope.
std::string onNewThread(JavaVM* vm, bool scope) {
  std::string answer;
  std::thread([&] {
    try {
      if (scope) {
        cJBThreadScope attached("zortest plugin scope");
        answer = findings(attached.env());
        return;
      }
      JNIEnv* env = nullptr;
      JavaVMAttachArgs args{JNI_VERSION_1_8, const_cast<char*>("zortest plugin raw"), nullptr};
      if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        answer = "AttachCurrentThread failed";
        return;
      }
      try {
        answer = findings(env);
      } catch (const cJBExcept& e) {
        answer = std::string("threw ") + (e.getErrorMessage() ? e.getErrorMessage() : "");
      }
      vm->DetachCurrentThread();
    } catch (const cJBExcept& e) {
      answer = std::string("threw ") + (e.getErrorMessage() ? e.getErrorMessage() : "");
    }
  }).join();
  return answer;
}

}  // namespace
#if defined(ZORTEST_KEEP_IMAGE)
using namespace zortest_plugin;
#endif

extern "C" {

JNIEXPORT jstring JNICALL Java_zortest_loaders_plugin_Plugin_onAttachedThread(JNIEnv* env, jclass,
                                                                           jboolean scope) {
  return cJBNative(env, [&] {
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    return cJBJNI::toJavaString(env, onNewThread(vm, scope == JNI_TRUE),
                                cJBJNI::LOCAL_REF);
  });
}

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
#if defined(ZORTEST_LEARN_ON_LOAD)
  return cJBJNI::onLoad(vm);
#else
  (void)vm;
  return JNI_VERSION_1_8;
#endif
}

// Releases what the library holds, then tells the host (found with the
// system loader, as FindClass finds classes in JNI_OnUnload).
JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void*) {
  cJBJNI::onUnload(vm);
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) != JNI_OK) return;
  jclass host = env->FindClass("zortest/loaders/PluginHost");
  if (host == nullptr) {
    env->ExceptionClear();
    return;
  }
  jmethodID unloaded = env->GetStaticMethodID(host, "unloaded", "()V");
  if (unloaded != nullptr) env->CallStaticVoidMethod(host, unloaded);
  if (env->ExceptionCheck()) env->ExceptionClear();
  env->DeleteLocalRef(host);
}

}  // extern "C"
