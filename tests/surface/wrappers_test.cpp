#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "jni/cJBJNI.h"
#include "jvm.h"
#include "probe.h"
#include "recording_env.h"
#include "throws.h"

// Every wrapper added beside the bridge's set, in one table: its main path
// against the real VM, its null path (a null handle refused before the VM is
// asked, or JNI's own answer where null is one), and its failure path (the
// VM's own failure where a VM shows one, else a failure the recording table
// injects).

namespace {

using zortest::Fail;
using zortest::RecordingEnv;
using zortest::RecordingHandler;
using zortest::throwsNamed;
using Names = std::vector<std::string>;

enum class Outcome {
  Answer,         // the call checks JNI's answer itself
  JNIFailure,     // cJBExceptJNIFailure under the wrapper's name
  JavaException,  // cJBExceptJavaException under the wrapper's name, of `javaClass`
};

struct Path {
  Outcome outcome;
  std::function<void(RecordingEnv&)> call;
  const char* javaClass = nullptr;  // for JavaException: the class the handler sees
};

struct Row {
  const char* wrapper;
  std::function<void(RecordingEnv&)> main;
  Path null;
  Path failure;
};

class WrappersTest : public zortest::JvmTest {
protected:
  jclass cls(const char* name) {
    jclass c = rawFindClass(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  jstring str(const char* text) { return env->NewStringUTF(text); }
  jobject newObject(const char* className) {
    jclass c = cls(className);
    jmethodID ctor = env->GetMethodID(c, "<init>", "()V");
    jobject o = env->NewObject(c, ctor);
    EXPECT_NE(o, nullptr);
    return o;
  }
  bool holds(jobject o) { return zortest::surface::holdsMonitor(env, o); }
  std::string nameOfMember(jobject member) {
    jclass c = env->GetObjectClass(member);
    jmethodID getName = env->GetMethodID(c, "getName", "()Ljava/lang/String;");
    jobject name = env->CallObjectMethod(member, getName);
    EXPECT_FALSE(env->ExceptionCheck());
    return javaString(static_cast<jstring>(name));
  }

  // Runs one path of a row and checks its outcome.
  void run(const char* wrapper, const char* pathName, const Path& path) {
    SCOPED_TRACE(std::string(wrapper) + ": " + pathName);
    RecordingHandler handler(env);
    cJBJNI::registerExceptionHandler(&handler);
    RecordingEnv rec(env);
    switch (path.outcome) {
      case Outcome::Answer:
        path.call(rec);
        break;
      case Outcome::JNIFailure:
        EXPECT_TRUE(throwsNamed<cJBExceptJNIFailure>([&] { path.call(rec); }, wrapper));
        EXPECT_TRUE(handler.classNames.empty());
        break;
      case Outcome::JavaException:
        EXPECT_TRUE(throwsNamed<cJBExceptJavaException>([&] { path.call(rec); }, wrapper));
        EXPECT_EQ(handler.classNames, Names{path.javaClass});
        break;
    }
    EXPECT_FALSE(env->ExceptionCheck());
    cJBJNI::registerExceptionHandler(nullptr);
  }
};

jint JNICALL noParse(JNIEnv*, jclass, jstring) { return 0; }

// A null refused before the VM is asked anything.
Path refusedNull(std::function<void(JNIEnv*)> call) {
  return {Outcome::JNIFailure, [call](RecordingEnv& rec) {
            try {
              call(rec.env());
            } catch (...) {
              EXPECT_EQ(rec.names(), Names{}) << "the VM was asked";
              throw;
            }
          }};
}

// A failure injected into the JNI function `function` of the recording table.
Path injected(const char* function, Fail mode, std::function<void(JNIEnv*)> call,
              const char* javaClass = nullptr) {
  Outcome outcome = mode == Fail::Pending ? Outcome::JavaException : Outcome::JNIFailure;
  return {outcome,
          [function, mode, call](RecordingEnv& rec) {
            rec.fail(function, mode);
            call(rec.env());
          },
          mode == Fail::Pending ? "java.lang.RuntimeException" : javaClass};
}

TEST_F(WrappersTest, EachAddedWrapperOnItsMainNullAndFailurePaths) {
  jclass stringClass = cls("java/lang/String");
  jclass objectClass = cls("java/lang/Object");
  jclass derivedClass = cls("zortest/surface/Derived");
  jclass nativesClass = cls("zortest/surface/Natives");
  jstring hello = str("h\xC3\xA9llo");  // "héllo"
  jobject object = newObject("java/lang/Object");
  jobject other = newObject("java/lang/Object");
  jintArray ints = env->NewIntArray(3);
  const jint someInts[] = {5, -6, 7};
  env->SetIntArrayRegion(ints, 0, 3, someInts);
  jmethodID length = env->GetMethodID(stringClass, "length", "()I");
  jfieldID maxValue =
      env->GetStaticFieldID(cls("java/lang/Integer"), "MAX_VALUE", "I");
  jclass integerClass = cls("java/lang/Integer");
  char memory[16] = {0};
  jmethodID nameOf = env->GetMethodID(cls("zortest/surface/Base"), "name",
                                      "()Ljava/lang/String;");

  JNINativeMethod parseEntry{const_cast<char*>("parse"),
                             const_cast<char*>("(Ljava/lang/String;)I"),
                             reinterpret_cast<void*>(noParse)};
  JNINativeMethod notNativeEntry{const_cast<char*>("notNative"),
                                 const_cast<char*>("(Ljava/lang/String;)I"),
                                 reinterpret_cast<void*>(noParse)};

  const Row rows[] = {
      {"IsSameObject",
       [&](RecordingEnv& rec) {
         jobject global = env->NewGlobalRef(object);
         EXPECT_TRUE(cJBJNI::IsSameObject(rec.env(), object, global));
         EXPECT_FALSE(cJBJNI::IsSameObject(rec.env(), object, other));
         env->DeleteGlobalRef(global);
         EXPECT_EQ(rec.names(), (Names{"IsSameObject", "ExceptionCheck", "ExceptionClear",
                                       "IsSameObject", "ExceptionCheck", "ExceptionClear"}));
       },
       {Outcome::Answer,
        [&](RecordingEnv& rec) {
          EXPECT_TRUE(cJBJNI::IsSameObject(rec.env(), nullptr, nullptr));
          EXPECT_FALSE(cJBJNI::IsSameObject(rec.env(), object, nullptr));
        }},
       injected("IsSameObject", Fail::Pending,
                [&](JNIEnv* e) { cJBJNI::IsSameObject(e, object, other); })},
      {"GetObjectRefType",
       [&](RecordingEnv& rec) {
         jobject global = env->NewGlobalRef(object);
         jobject weak = env->NewWeakGlobalRef(object);
         EXPECT_EQ(cJBJNI::GetObjectRefType(rec.env(), object), JNILocalRefType);
         EXPECT_EQ(cJBJNI::GetObjectRefType(rec.env(), global), JNIGlobalRefType);
         EXPECT_EQ(cJBJNI::GetObjectRefType(rec.env(), weak), JNIWeakGlobalRefType);
         env->DeleteGlobalRef(global);
         env->DeleteWeakGlobalRef(weak);
       },
       {Outcome::Answer,
        [&](RecordingEnv& rec) {
          EXPECT_EQ(cJBJNI::GetObjectRefType(rec.env(), nullptr), JNIInvalidRefType);
        }},
       injected("GetObjectRefType", Fail::Pending,
                [&](JNIEnv* e) { cJBJNI::GetObjectRefType(e, object); })},
      {"AllocObject",
       [&](RecordingEnv& rec) {
         jobject made = cJBJNI::AllocObject(rec.env(), derivedClass, cJBJNI::GLOBAL_REF, "made");
         ASSERT_NE(made, nullptr);
         EXPECT_EQ(env->GetObjectRefType(made), JNIGlobalRefType);
         EXPECT_TRUE(env->IsInstanceOf(made, derivedClass));
         // No constructor ran: the field its initialiser sets is still 0.
         EXPECT_EQ(env->GetIntField(made, env->GetFieldID(derivedClass, "made", "I")), 0);
         env->DeleteGlobalRef(made);
       },
       refusedNull([&](JNIEnv* e) { cJBJNI::AllocObject(e, nullptr, cJBJNI::LOCAL_REF, "x"); }),
       {Outcome::JavaException,
        [&](RecordingEnv& rec) {
          cJBJNI::AllocObject(rec.env(), cls("java/lang/Number"), cJBJNI::LOCAL_REF, "abstract");
        },
        "java.lang.InstantiationException"}},
      {"MonitorEnter",
       [&](RecordingEnv& rec) {
         EXPECT_FALSE(holds(object));
         cJBJNI::MonitorEnter(rec.env(), object);
         EXPECT_TRUE(holds(object));
         cJBJNI::MonitorExit(rec.env(), object);
         EXPECT_FALSE(holds(object));
       },
       refusedNull([&](JNIEnv* e) { cJBJNI::MonitorEnter(e, nullptr); }),
       injected("MonitorEnter", Fail::Error, [&](JNIEnv* e) { cJBJNI::MonitorEnter(e, object); })},
      {"MonitorExit",
       [&](RecordingEnv& rec) {
         // Entered twice, left twice: the monitor is reentrant.
         cJBJNI::MonitorEnter(rec.env(), object);
         cJBJNI::MonitorEnter(rec.env(), object);
         cJBJNI::MonitorExit(rec.env(), object);
         EXPECT_TRUE(holds(object));
         cJBJNI::MonitorExit(rec.env(), object);
         EXPECT_FALSE(holds(object));
       },
       refusedNull([&](JNIEnv* e) { cJBJNI::MonitorExit(e, nullptr); }),
       {Outcome::JavaException,
        [&](RecordingEnv& rec) { cJBJNI::MonitorExit(rec.env(), other); },  // never entered
        "java.lang.IllegalMonitorStateException"}},
      {"NewDirectByteBuffer",
       [&](RecordingEnv& rec) {
         memory[3] = 42;
         jobject buffer = cJBJNI::NewDirectByteBuffer(rec.env(), memory, sizeof memory,
                                                      cJBJNI::LOCAL_REF, "buffer");
         ASSERT_NE(buffer, nullptr);
         jclass probe = cls("zortest/surface/Probe");
         jmethodID byteAt = env->GetStaticMethodID(probe, "byteAt", "(Ljava/nio/ByteBuffer;I)B");
         EXPECT_EQ(env->CallStaticByteMethod(probe, byteAt, buffer, 3), 42);
         EXPECT_FALSE(env->ExceptionCheck());
         EXPECT_EQ(cJBJNI::GetDirectBufferAddress(rec.env(), buffer), memory);
         EXPECT_EQ(cJBJNI::GetDirectBufferCapacity(rec.env(), buffer), jlong{sizeof memory});
       },
       refusedNull([&](JNIEnv* e) {
         cJBJNI::NewDirectByteBuffer(e, nullptr, 16, cJBJNI::LOCAL_REF, "x");
       }),
       // A capacity past a ByteBuffer's int: the VM of Java 17 would cut it to 1.
       refusedNull([&](JNIEnv* e) {
         cJBJNI::NewDirectByteBuffer(e, memory, (jlong{1} << 32) + 1, cJBJNI::LOCAL_REF, "x");
       })},
      {"GetDirectBufferAddress",
       [&](RecordingEnv&) {},  // with NewDirectByteBuffer's
       refusedNull([&](JNIEnv* e) { cJBJNI::GetDirectBufferAddress(e, nullptr); }),
       {Outcome::JNIFailure,
        [&](RecordingEnv& rec) { cJBJNI::GetDirectBufferAddress(rec.env(), object); }}},
      {"GetDirectBufferCapacity",
       [&](RecordingEnv&) {},  // with NewDirectByteBuffer's
       refusedNull([&](JNIEnv* e) { cJBJNI::GetDirectBufferCapacity(e, nullptr); }),
       {Outcome::JNIFailure,
        [&](RecordingEnv& rec) { cJBJNI::GetDirectBufferCapacity(rec.env(), object); }}},
      {"GetPrimitiveArrayCritical",
       [&](RecordingEnv& rec) {
         auto* elems = static_cast<jint*>(
             cJBJNI::GetPrimitiveArrayCritical(rec.env(), ints, nullptr, "ints"));
         // In the region nothing else was asked, not even the exception check.
         EXPECT_EQ(rec.names(), Names{"GetPrimitiveArrayCritical"});
         const std::vector<jint> seen(elems, elems + 3);
         elems[1] = 60;
         cJBJNI::ReleasePrimitiveArrayCritical(rec.env(), ints, elems, 0, "ints");
         EXPECT_EQ(seen, (std::vector<jint>{5, -6, 7}));
         jint now[3];
         env->GetIntArrayRegion(ints, 0, 3, now);
         EXPECT_EQ(now[1], 60);
       },
       refusedNull([&](JNIEnv* e) {
         cJBJNI::GetPrimitiveArrayCritical(e, nullptr, nullptr, "x");
       }),
       injected("GetPrimitiveArrayCritical", Fail::Null,
                [&](JNIEnv* e) { cJBJNI::GetPrimitiveArrayCritical(e, ints, nullptr, "x"); })},
      {"ReleasePrimitiveArrayCritical",
       [&](RecordingEnv& rec) {
         // JNI_ABORT drops the changes.
         auto* elems = static_cast<jint*>(
             cJBJNI::GetPrimitiveArrayCritical(rec.env(), ints, nullptr, "ints"));
         elems[0] = 99;
         rec.clear();
         cJBJNI::ReleasePrimitiveArrayCritical(rec.env(), ints, elems, JNI_ABORT, "ints");
         EXPECT_EQ(rec.names(), (Names{"ReleasePrimitiveArrayCritical", "ExceptionCheck",
                                       "ExceptionClear"}));
         // Null elements are given back at once.
         rec.clear();
         cJBJNI::ReleasePrimitiveArrayCritical(rec.env(), ints, nullptr, 0, "ints");
         EXPECT_EQ(rec.names(), Names{});
       },
       refusedNull([&](JNIEnv* e) {
         jint dummy = 0;
         cJBJNI::ReleasePrimitiveArrayCritical(e, nullptr, &dummy, 0, "x");
       }),
       // The check after the release: the region is closed before the
       // recording table raises its exception, with a buffer it never passes on.
       {Outcome::JavaException,
        [&](RecordingEnv& rec) {
          void* elems = env->GetPrimitiveArrayCritical(ints, nullptr);
          env->ReleasePrimitiveArrayCritical(ints, elems, JNI_ABORT);
          rec.fail("ReleasePrimitiveArrayCritical", Fail::Pending);
          cJBJNI::ReleasePrimitiveArrayCritical(rec.env(), ints, elems, 0, "ints");
        },
        "java.lang.RuntimeException"}},
      {"GetStringCritical",
       [&](RecordingEnv& rec) {
         const jchar* chars = cJBJNI::GetStringCritical(rec.env(), hello, nullptr, "hello");
         EXPECT_EQ(rec.names(), Names{"GetStringCritical"});
         const std::u16string seen(reinterpret_cast<const char16_t*>(chars), 5);
         cJBJNI::ReleaseStringCritical(rec.env(), hello, chars, "hello");
         EXPECT_EQ(seen, u"h\u00e9llo");
       },
       refusedNull([&](JNIEnv* e) { cJBJNI::GetStringCritical(e, nullptr, nullptr, "x"); }),
       injected("GetStringCritical", Fail::Null,
                [&](JNIEnv* e) { cJBJNI::GetStringCritical(e, hello, nullptr, "x"); })},
      {"ReleaseStringCritical",
       [&](RecordingEnv& rec) {
         const jchar* chars = cJBJNI::GetStringCritical(rec.env(), hello, nullptr, "hello");
         rec.clear();
         cJBJNI::ReleaseStringCritical(rec.env(), hello, chars, "hello");
         EXPECT_EQ(rec.names(),
                   (Names{"ReleaseStringCritical", "ExceptionCheck", "ExceptionClear"}));
         rec.clear();
         cJBJNI::ReleaseStringCritical(rec.env(), hello, nullptr, "hello");
         EXPECT_EQ(rec.names(), Names{});
       },
       refusedNull([&](JNIEnv* e) {
         const jchar none = 0;
         cJBJNI::ReleaseStringCritical(e, nullptr, &none, "x");
       }),
       {Outcome::JavaException,
        [&](RecordingEnv& rec) {
          const jchar* chars = env->GetStringCritical(hello, nullptr);
          env->ReleaseStringCritical(hello, chars);
          rec.fail("ReleaseStringCritical", Fail::Pending);
          cJBJNI::ReleaseStringCritical(rec.env(), hello, chars, "hello");
        },
        "java.lang.RuntimeException"}},
      {"GetStringRegion",
       [&](RecordingEnv& rec) {
         jchar units[3] = {0, 0, 0};
         cJBJNI::GetStringRegion(rec.env(), hello, 1, 3, units);
         EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(units), 3), u"\u00e9ll");
         cJBJNI::GetStringRegion(rec.env(), hello, 5, 0, nullptr);  // empty: no buffer needed
       },
       refusedNull([&](JNIEnv* e) {
         jchar unit = 0;
         cJBJNI::GetStringRegion(e, nullptr, 0, 1, &unit);
       }),
       {Outcome::JavaException,
        [&](RecordingEnv& rec) {
          jchar units[8];
          cJBJNI::GetStringRegion(rec.env(), hello, 3, 4, units);  // past the end
        },
        "java.lang.StringIndexOutOfBoundsException"}},
      {"GetStringUTFRegion",
       [&](RecordingEnv& rec) {
         char bytes[16];
         std::memset(bytes, 'x', sizeof bytes);
         cJBJNI::GetStringUTFRegion(rec.env(), hello, 0, 3, bytes);
         EXPECT_STREQ(bytes, "h\xC3\xA9l");  // modified UTF-8, zero-terminated
       },
       // A buffer missing for a region that is not empty.
       refusedNull([&](JNIEnv* e) { cJBJNI::GetStringUTFRegion(e, hello, 0, 2, nullptr); }),
       {Outcome::JavaException,
        [&](RecordingEnv& rec) {
          char bytes[16];
          cJBJNI::GetStringUTFRegion(rec.env(), hello, -1, 2, bytes);
        },
        "java.lang.StringIndexOutOfBoundsException"}},
      {"GetSuperclass",
       [&](RecordingEnv& rec) {
         jclass super = cJBJNI::GetSuperclass(rec.env(), stringClass, cJBJNI::LOCAL_REF, "super");
         EXPECT_TRUE(env->IsSameObject(super, objectClass));
         // No superclass is an answer, not a failure.
         EXPECT_EQ(cJBJNI::GetSuperclass(rec.env(), objectClass, cJBJNI::GLOBAL_REF, "none"),
                   nullptr);
         EXPECT_EQ(cJBJNI::GetSuperclass(rec.env(), cls("java/lang/Runnable"), cJBJNI::LOCAL_REF,
                                         "none"),
                   nullptr);
       },
       refusedNull([&](JNIEnv* e) { cJBJNI::GetSuperclass(e, nullptr, cJBJNI::LOCAL_REF, "x"); }),
       injected("GetSuperclass", Fail::Pending,
                [&](JNIEnv* e) { cJBJNI::GetSuperclass(e, stringClass, cJBJNI::LOCAL_REF, "x"); })},
      {"IsAssignableFrom",
       [&](RecordingEnv& rec) {
         EXPECT_TRUE(cJBJNI::IsAssignableFrom(rec.env(), stringClass, objectClass));
         EXPECT_FALSE(cJBJNI::IsAssignableFrom(rec.env(), objectClass, stringClass));
       },
       refusedNull([&](JNIEnv* e) { cJBJNI::IsAssignableFrom(e, stringClass, nullptr); }),
       injected("IsAssignableFrom", Fail::Pending,
                [&](JNIEnv* e) { cJBJNI::IsAssignableFrom(e, stringClass, objectClass); })},
      {"GetModule",
       [&](RecordingEnv& rec) {
         jobject module = cJBJNI::GetModule(rec.env(), stringClass, cJBJNI::LOCAL_REF, "module");
         jmethodID getModule = env->GetMethodID(cls("java/lang/Class"), "getModule",
                                                "()Ljava/lang/Module;");
         jobject javas = env->CallObjectMethod(stringClass, getModule);
         EXPECT_FALSE(env->ExceptionCheck());
         EXPECT_TRUE(env->IsSameObject(module, javas));
       },
       refusedNull([&](JNIEnv* e) { cJBJNI::GetModule(e, nullptr, cJBJNI::LOCAL_REF, "x"); }),
       // A VM that says it is older than JNI 9 is not asked for a module: its
       // table has no such slot.
       {Outcome::JNIFailure,
        [&](RecordingEnv& rec) {
          rec.fail("GetVersion", Fail::Null);
          try {
            cJBJNI::GetModule(rec.env(), stringClass, cJBJNI::LOCAL_REF, "x");
          } catch (...) {
            EXPECT_EQ(rec.names(), Names{"GetVersion"});
            throw;
          }
        }}},
      {"FromReflectedMethod",
       [&](RecordingEnv& rec) {
         jobject method = env->ToReflectedMethod(stringClass, length, JNI_FALSE);
         EXPECT_EQ(cJBJNI::FromReflectedMethod(rec.env(), method), length);
       },
       refusedNull([&](JNIEnv* e) { cJBJNI::FromReflectedMethod(e, nullptr); }),
       injected("FromReflectedMethod", Fail::Null, [&](JNIEnv* e) {
         cJBJNI::FromReflectedMethod(e, env->ToReflectedMethod(stringClass, length, JNI_FALSE));
       })},
      {"FromReflectedField",
       [&](RecordingEnv& rec) {
         jobject field = env->ToReflectedField(integerClass, maxValue, JNI_TRUE);
         EXPECT_EQ(cJBJNI::FromReflectedField(rec.env(), field), maxValue);
       },
       refusedNull([&](JNIEnv* e) { cJBJNI::FromReflectedField(e, nullptr); }),
       injected("FromReflectedField", Fail::Null, [&](JNIEnv* e) {
         cJBJNI::FromReflectedField(e, env->ToReflectedField(integerClass, maxValue, JNI_TRUE));
       })},
      {"ToReflectedMethod",
       [&](RecordingEnv& rec) {
         jobject method = cJBJNI::ToReflectedMethod(rec.env(), stringClass, length, false,
                                                    cJBJNI::GLOBAL_REF, "method");
         EXPECT_EQ(env->GetObjectRefType(method), JNIGlobalRefType);
         EXPECT_EQ(nameOfMember(method), "length");
         EXPECT_EQ(env->FromReflectedMethod(method), length);
         env->DeleteGlobalRef(method);
       },
       refusedNull([&](JNIEnv* e) {
         cJBJNI::ToReflectedMethod(e, nullptr, length, false, cJBJNI::LOCAL_REF, "x");
       }),
       injected("ToReflectedMethod", Fail::Null, [&](JNIEnv* e) {
         cJBJNI::ToReflectedMethod(e, stringClass, length, false, cJBJNI::LOCAL_REF, "x");
       })},
      {"ToReflectedField",
       [&](RecordingEnv& rec) {
         jobject field = cJBJNI::ToReflectedField(rec.env(), integerClass, maxValue, true,
                                                  cJBJNI::LOCAL_REF, "field");
         EXPECT_EQ(nameOfMember(field), "MAX_VALUE");
       },
       refusedNull([&](JNIEnv* e) {
         cJBJNI::ToReflectedField(e, nullptr, maxValue, true, cJBJNI::LOCAL_REF, "x");
       }),
       injected("ToReflectedField", Fail::Pending, [&](JNIEnv* e) {
         cJBJNI::ToReflectedField(e, integerClass, maxValue, true, cJBJNI::LOCAL_REF, "x");
       })},
      {"GetJavaVM",
       [&](RecordingEnv& rec) { EXPECT_EQ(cJBJNI::GetJavaVM(rec.env()), zortest::vm()); },
       {Outcome::Answer, [](RecordingEnv&) {}},  // it takes no handle
       injected("GetJavaVM", Fail::Error, [&](JNIEnv* e) { cJBJNI::GetJavaVM(e); })},
      {"RegisterNatives",
       [&](RecordingEnv& rec) {
         cJBJNI::RegisterNatives(rec.env(), nativesClass, &parseEntry, 1);
         cJBJNI::RegisterNatives(rec.env(), nativesClass, nullptr, 0);  // nothing to bind
         env->UnregisterNatives(nativesClass);
       },
       refusedNull([&](JNIEnv* e) { cJBJNI::RegisterNatives(e, nullptr, &parseEntry, 1); }),
       // A method that is not native.
       {Outcome::JavaException,
        [&](RecordingEnv& rec) {
          cJBJNI::RegisterNatives(rec.env(), nativesClass, &notNativeEntry, 1);
        },
        "java.lang.NoSuchMethodError"}},
      {"UnregisterNatives",
       [&](RecordingEnv& rec) {
         ASSERT_EQ(env->RegisterNatives(nativesClass, &parseEntry, 1), 0);
         cJBJNI::UnregisterNatives(rec.env(), nativesClass);
         // Unbound: Java looks for the method by its JNI name, which nothing exports.
         jmethodID callParse =
             env->GetStaticMethodID(nativesClass, "callParse", "(Ljava/lang/String;)I");
         env->CallStaticIntMethod(nativesClass, callParse, hello);
         EXPECT_EQ(pendingClassName(), "java.lang.UnsatisfiedLinkError");
         clearPending();
       },
       refusedNull([&](JNIEnv* e) { cJBJNI::UnregisterNatives(e, nullptr); }),
       injected("UnregisterNatives", Fail::Error,
                [&](JNIEnv* e) { cJBJNI::UnregisterNatives(e, nativesClass); })},
      {"CallNonvirtualObjectMethodA",
       [&](RecordingEnv& rec) {
         jobject derived = newObject("zortest/surface/Derived");
         jobject name = cJBJNI::CallNonvirtualObjectMethodA(rec.env(), derived, cls("zortest/surface/Base"),
                                                            nameOf, cJBJNI::LOCAL_REF, "name", nullptr);
         EXPECT_EQ(javaString(static_cast<jstring>(name)), "Base");
       },
       refusedNull([&](JNIEnv* e) {
         cJBJNI::CallNonvirtualObjectMethodA(e, object, nullptr, nameOf, cJBJNI::LOCAL_REF, "x",
                                             nullptr);
       }),
       injected("CallNonvirtualObjectMethodA", Fail::Pending, [&](JNIEnv* e) {
         cJBJNI::CallNonvirtualObjectMethodA(e, newObject("zortest/surface/Derived"),
                                             cls("zortest/surface/Base"), nameOf,
                                             cJBJNI::LOCAL_REF, "x", nullptr);
       })},
      {"PushLocalFrame",
       [&](RecordingEnv& rec) {
         cJBJNI::PushLocalFrame(rec.env(), 0);  // no room asked for is a frame still
         env->PopLocalFrame(nullptr);
       },
       {Outcome::Answer, [](RecordingEnv&) {}},  // it takes no handle
       // A negative capacity: -Xcheck:jni would stop the process on it.
       refusedNull([&](JNIEnv* e) { cJBJNI::PushLocalFrame(e, -1); })},
      {"EnsureLocalCapacity",
       [&](RecordingEnv& rec) { EXPECT_EQ(cJBJNI::EnsureLocalCapacity(rec.env(), 0), 0); },
       {Outcome::Answer, [](RecordingEnv&) {}},  // it takes no handle
       refusedNull([&](JNIEnv* e) { cJBJNI::EnsureLocalCapacity(e, INT_MIN); })},
  };
  for (const Row& row : rows) {
    run(row.wrapper, "main", {Outcome::Answer, row.main});
    run(row.wrapper, "null", row.null);
    run(row.wrapper, "failure", row.failure);
  }
}

}  // namespace
