// cJBJNI::FindClass with a class loader learned (cJBJNI::useClassLoader), in
// an embedded VM whose main thread, like any thread native code attached,
// runs no Java frame: there the VM's FindClass uses the system loader, and
// the learned loader is asked first. What FindClass does beyond that stays
// as without a learned loader.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "jni/cJBJNI.h"
#include "jni/cJBRefs.h"
#include "jni/cJBThreadScope.h"
#include "jvm.h"
#include "throws.h"
#include "typed/cJBTyped.h"

namespace {

ZOR_EBUTIL_JAVA_CLASS(PluginOnly, "zortest/loaders/plugin/PluginOnly");
const cJBStaticField<PluginOnly, jstring> pluginMarker("marker");

// `value`, after checking that the call that made it left nothing pending
// (-Xcheck:jni wants each call that can throw checked).
template <class T>
T checked(JNIEnv* env, T value) {
  EXPECT_FALSE(env->ExceptionCheck());
  return value;
}

class LearnedLoader : public zortest::JvmTest {
protected:
  // A URLClassLoader over the plugin jar and the fixture jar whose parent
  // is the bootstrap loader, learned once for the whole process.
  static jobject pluginLoader(JNIEnv* env) {
    static jobject loader = [env] {
      jclass fileClass = env->FindClass("java/io/File");
      jobject file = checked(env, env->NewObject(fileClass, env->GetMethodID(fileClass, "<init>", "(Ljava/lang/String;)V"),
                                    env->NewStringUTF(ZORTEST_PLUGIN_JAR)));
      jobject uri = checked(env, env->CallObjectMethod(file, env->GetMethodID(fileClass, "toURI", "()Ljava/net/URI;")));
      jclass uriClass = env->FindClass("java/net/URI");
      jobject url = checked(env, env->CallObjectMethod(uri, env->GetMethodID(uriClass, "toURL", "()Ljava/net/URL;")));
      jobject fixtureFile = checked(env, env->NewObject(fileClass, env->GetMethodID(fileClass, "<init>", "(Ljava/lang/String;)V"),
                                           env->NewStringUTF(ZORTEST_FIXTURE_JAR)));
      jobject fixtureUri = checked(env, env->CallObjectMethod(fixtureFile, env->GetMethodID(fileClass, "toURI", "()Ljava/net/URI;")));
      jobject fixtureUrl = checked(env, env->CallObjectMethod(fixtureUri, env->GetMethodID(uriClass, "toURL", "()Ljava/net/URL;")));
      jclass urlClass = env->FindClass("java/net/URL");
      jobjectArray urls = env->NewObjectArray(2, urlClass, nullptr);
      env->SetObjectArrayElement(urls, 0, url);
      env->SetObjectArrayElement(urls, 1, fixtureUrl);
      jclass loaderClass = env->FindClass("java/net/URLClassLoader");
      jmethodID make = env->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;Ljava/lang/ClassLoader;)V");
      jobject made = checked(env, env->NewObject(loaderClass, make, urls, nullptr));
      EXPECT_FALSE(env->ExceptionCheck());
      jobject global = env->NewGlobalRef(made);
      cJBJNI::useClassLoader(env, global);
      return global;
    }();
    return loader;
  }

  void SetUp() override {
    JvmTest::SetUp();
    pluginLoader(env);
  }

  // The static String field `marker` of `clazz`.
  std::string markerOf(jclass clazz) {
    jfieldID field = env->GetStaticFieldID(clazz, "marker", "Ljava/lang/String;");
    EXPECT_NE(field, nullptr);
    return javaString(static_cast<jstring>(env->GetStaticObjectField(clazz, field)));
  }

  // The loader that defined `clazz`.
  jobject loaderOf(jclass clazz) {
    jclass classClass = env->FindClass("java/lang/Class");
    jmethodID get = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    return checked(env, env->CallObjectMethod(clazz, get));
  }
};

// Each name through cJBJNI::FindClass, and whose class the answer is: the
// learned loader's where it knows the name, else the system loader's.
TEST_F(LearnedLoader, OnAThreadWithoutJavaFramesTheLearnedLoaderComesFirst) {
  struct Case {
    const char* name;
    bool fromLearnedLoader;  // else from the system loader or the bootstrap loader
  };
  const Case cases[] = {
      {"zortest.loaders.plugin.PluginOnly", true},  // the learned loader alone knows it
      {"zortest/typed/LoaderProbe", true},           // both know it: the learned one's
      {"zortest.loaders.PluginHost", true},          // in the fixture jar the loader reads too
      {"com/morvik/javab/ReflUtil", false},          // the system loader alone
      {"java.lang.String", false},                   // the bootstrap loader's
      {"[Lzortest.loaders.plugin.PluginOnly;", true},  // an array of a learned class
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    jclass found = nullptr;
    ASSERT_NO_THROW(found = cJBJNI::FindClass(env, c.name, cJBJNI::LOCAL_REF, "test"));
    ASSERT_NE(found, nullptr);
    jobject loader = loaderOf(found);
    if (c.name[0] == '[') {
      jclass component = env->FindClass("java/lang/Class");
      jmethodID getComponent = env->GetMethodID(component, "getComponentType", "()Ljava/lang/Class;");
      loader = loaderOf(static_cast<jclass>(checked(env, env->CallObjectMethod(found, getComponent))));
    }
    EXPECT_EQ(env->IsSameObject(loader, pluginLoader(env)) == JNI_TRUE, c.fromLearnedLoader);
  }
}

TEST_F(LearnedLoader, ATypedHandleFirstUsedOnAnAttachedThreadFindsTheLearnedLoadersClass) {
  jclass local = cJBJNI::FindClass(env, "zortest.loaders.plugin.PluginOnly", cJBJNI::LOCAL_REF, "t");
  jfieldID field = env->GetStaticFieldID(local, "marker", "Ljava/lang/String;");
  env->SetStaticObjectField(local, field, env->NewStringUTF("embedded plugin"));
  std::string seen;
  std::thread([&] {
    try {
      cJBThreadScope scope("zor loaders");
      seen = cJBJNI::toStdString(scope.env(), pluginMarker.get(scope.env()).get());
    } catch (cJBExcept& e) {
      seen = std::string("threw ") + e.getErrorMessage();
    }
  }).join();
  EXPECT_EQ(seen, "embedded plugin");
}

// What no loader knows, and what a loader finds but cannot initialise, fail
// as FindClass fails without a learned loader: the handler sees the VM's
// throwable, and the wrapper throws under "FindClass".
TEST_F(LearnedLoader, FailuresAreThoseOfFindClass) {
  struct Case {
    const char* name;
    const char* thrown;
  };
  const Case cases[] = {
      {"zortest/loaders/plugin/NoSuchClass", "java.lang.NoClassDefFoundError"},
      {"zortest.loaders.plugin.BrokenPlugin", "java.lang.ExceptionInInitializerError"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zortest::RecordingHandler handler(env);
    cJBJNI::registerExceptionHandler(&handler);
    EXPECT_TRUE(zortest::throwsNamed<cJBExceptJavaException>(
        [&] { cJBJNI::FindClass(env, c.name, cJBJNI::LOCAL_REF, "test"); }, "FindClass"));
    cJBJNI::registerExceptionHandler(nullptr);
    ASSERT_EQ(handler.classNames.size(), 1u);
    EXPECT_EQ(handler.classNames[0], c.thrown);
    EXPECT_FALSE(env->ExceptionCheck());
  }
  // With checking suspended the VM's error stays pending.
  cJBJNI::suspendExceptionChecking();
  EXPECT_TRUE(zortest::throwsNamed<cJBExceptJNIFailure>(
      [&] { cJBJNI::FindClass(env, "zortest/loaders/plugin/NoSuchClass", cJBJNI::LOCAL_REF, "t"); },
      "FindClass"));
  cJBJNI::resumeExceptionChecking();
  EXPECT_EQ(pendingClassName(), "java.lang.NoClassDefFoundError");
  clearPending();
}

}  // namespace
