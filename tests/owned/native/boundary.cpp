// Native methods of zortest.owned.NativeBoundaryTest: bodies that throw each
// kind of exception through cJBNative, and one that lets a Java exception
// from a callback go back to its Java caller.

#include <jni.h>

#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

#include <zor_ebutil/zor_ebutil.h>

namespace {

// Counts the throwables the keeping handler passes on.
class CountingHandler : public cJBExceptionHandler {
public:
  void handleException(jthrowable) override { ++count; }
  int count = 0;
};

CountingHandler g_counting;
cJBKeepingExceptionHandler g_keeping(&g_counting);

int parseInt(JNIEnv* env, const char* text) {
  cJBLocalRef<jclass> integer(
      env, cJBJNI::FindClass(env, "java.lang.Integer", cJBJNI::LOCAL_REF, "Integer"));
  jmethodID parse =
      cJBJNI::GetStaticMethodID(env, integer.get(), "parseInt", "(Ljava/lang/String;)I");
  cJBLocalRef<jstring> s(env, cJBJNI::NewStringUTF(env, text, cJBJNI::LOCAL_REF));
  return cJBJNI::CallStaticIntMethod(env, integer.get(), parse, "parseInt", s.get());
}

// Throws the exception of `kind`; kind 0 returns 42.
int body(JNIEnv* env, int kind) {
  switch (kind) {
    case 0: return 42;
    case 1: throw cJBExceptJNIFailure("FindClass");
    case 2: throw cJBExceptJBFatal("%s objectID=s NULL", "getFieldID");
    case 3: throw cJBExcept();
    case 4: throw std::bad_alloc();
    case 5: throw std::runtime_error("boom \xC3\xBC \xF0\x9F\x98\x80");
    case 6: throw 7;
    case 7: return parseInt(env, "x");  // cJBExceptJavaException
    case 8: {  // a Java exception pending, then a C++ exception
      cJBLocalRef<jclass> iae(env, cJBJNI::FindClass(env, "java.lang.IllegalArgumentException",
                                                     cJBJNI::LOCAL_REF, "IAE"));
      env->ThrowNew(iae.get(), "pending before");
      throw std::logic_error("thrown after");
    }
    case 9: {  // a Java exception raised on purpose, and a normal return
      cJBLocalRef<jclass> iae(env, cJBJNI::FindClass(env, "java.lang.IllegalArgumentException",
                                                     cJBJNI::LOCAL_REF, "IAE"));
      env->ThrowNew(iae.get(), "raised on purpose");
      return 5;
    }
    case 10: {  // a Java exception caught, another raised, the first thrown on
      try {
        parseInt(env, "x");
      } catch (cJBExceptJavaException&) {
        cJBLocalRef<jclass> iae(env, cJBJNI::FindClass(env, "java.lang.IllegalArgumentException",
                                                       cJBJNI::LOCAL_REF, "IAE"));
        env->ThrowNew(iae.get(), "pending before");
        throw;
      }
      return 0;
    }
    case 11: throw std::invalid_argument("bad argument");
    case 12: throw std::out_of_range("out of range");
    case 13: {  // a message cut at the limit, in the middle of a character
      std::string euros;
      for (int i = 0; i < 341; ++i) euros += "\xE2\x82\xAC";
      throw cJBExcept("%s", euros.c_str());
    }
    case 14: {  // a lookup that fails: the message says what it looked for
      cJBLocalRef<jclass> integer(
          env, cJBJNI::FindClass(env, "java.lang.Integer", cJBJNI::LOCAL_REF, "Integer"));
      cJBJNI::GetMethodID(env, integer.get(), "nothing", "()V");
      return 0;
    }
    case 15:
      cJBJNI::ThrowNew(env, "java.lang.IllegalStateException", "thrown new \xF0\x9F\x98\x80");
      return 15;
    case 16:  // no Throwable
      cJBJNI::ThrowNew(env, "java/lang/Thread", "never");
      return 16;
    case 17:  // a Throwable without a constructor that takes a String
      cJBJNI::ThrowNew(env, "java.lang.ThreadDeath", "never");
      return 17;
    case 18:
      cJBJNI::ThrowNew(env, "java.lang.IllegalStateException", nullptr);
      return 18;
    case 19:  // no such class: FindClass's Java exception
      cJBJNI::ThrowNew(env, "no.such.Clazz", "never");
      return 19;
    case 20:  // a constructor that throws: its own exception
      cJBJNI::ThrowNew(env, "zortest.owned.NativeBoundaryTest$RefusingThrowable", "never");
      return 20;
    default: throw std::out_of_range("no such kind");
  }
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_zortest_owned_NativeBoundaryTest_run(JNIEnv* env, jclass, jint kind) {
  return cJBNative(env, [&] { return body(env, kind); });
}

JNIEXPORT jstring JNICALL Java_zortest_owned_NativeBoundaryTest_runAs(JNIEnv* env, jclass,
                                                                      jint kind,
                                                                      jstring className) {
  // The class name outlives the call: it is read before the body runs.
  std::string name = cJBNative(env, [&] { return cJBJNI::toStdString(env, className); });
  if (env->ExceptionCheck()) return nullptr;
  return cJBNative(
      env,
      [&]() -> jstring {
        body(env, kind);
        return cJBJNI::toJavaString(env, "returned", cJBJNI::LOCAL_REF);
      },
      name.c_str());
}

JNIEXPORT void JNICALL Java_zortest_owned_NativeBoundaryTest_keep(JNIEnv*, jclass, jboolean on) {
  cJBJNI::registerExceptionHandler(on ? &g_keeping : nullptr);
  g_counting.count = 0;
}

JNIEXPORT jint JNICALL Java_zortest_owned_NativeBoundaryTest_passedOn(JNIEnv*, jclass) {
  return g_counting.count;
}

// Runs the callback within a local frame of its own, catches the Java
// exception as C++, and throws it on once the frame is gone.
JNIEXPORT void JNICALL Java_zortest_owned_NativeBoundaryTest_callBack(JNIEnv* env, jclass,
                                                                      jobject runnable) {
  cJBNative(env, [&] {
    try {
      cJBLocalFrame frame(env, 8);
      cJBLocalRef<jclass> cls(env, cJBJNI::GetObjectClass(env, runnable, cJBJNI::LOCAL_REF, "cls"));
      jmethodID run = cJBJNI::GetMethodID(env, cls.get(), "run", "()V");
      cJBJNI::CallVoidMethod(env, runnable, run, "run");
    } catch (cJBExceptJavaException&) {
      throw;  // the frame is popped by now
    }
  });
}

// Runs the callback on a thread of its own that the library attaches, which
// catches the Java exception as C++ and hands it back: thrown again here,
// after the worker has ended, it reaches Java as the callback's own object.
JNIEXPORT void JNICALL Java_zortest_owned_NativeBoundaryTest_callBackOnWorker(JNIEnv* env, jclass,
                                                                              jobject runnable) {
  cJBNative(env, [&] {
    cJBGlobalRef<jobject> task(env, runnable);
    std::exception_ptr failure;
    std::thread worker([&] {
      try {
        cJBThreadScope scope("worker");
        JNIEnv* own = scope.env();
        cJBLocalRef<jclass> cls(own, cJBJNI::GetObjectClass(own, task.get(), cJBJNI::LOCAL_REF, "cls"));
        jmethodID run = cJBJNI::GetMethodID(own, cls.get(), "run", "()V");
        cJBJNI::CallVoidMethod(own, task.get(), run, "run");
      } catch (...) {
        failure = std::current_exception();
      }
    });
    worker.join();
    if (failure) std::rethrow_exception(failure);
  });
}

// Text through both conversions: Java -> standard UTF-8 -> Java.
JNIEXPORT jstring JNICALL Java_zortest_owned_NativeBoundaryTest_echo(JNIEnv* env, jclass,
                                                                     jstring text) {
  return cJBNative(env, [&] {
    return cJBJNI::toJavaString(env, cJBJNI::toStdString(env, text), cJBJNI::LOCAL_REF);
  });
}

// Standard UTF-8 bytes as Java decodes them through toJavaString.
JNIEXPORT jstring JNICALL Java_zortest_owned_NativeBoundaryTest_decode(JNIEnv* env, jclass,
                                                                       jbyteArray bytes) {
  return cJBNative(env, [&] {
    cJBArrayElements<jbyte> elems(env, bytes);
    std::string_view text(reinterpret_cast<const char*>(elems.get()),
                          static_cast<std::size_t>(elems.size()));
    jstring decoded = cJBJNI::toJavaString(env, text, cJBJNI::LOCAL_REF);
    // The std::string form, and without a zero byte the const char* one, make
    // the same string.
    const std::string copy(text);
    const std::u16string units = cJBJNI::toStdU16String(env, decoded);
    cJBLocalRef<jstring> fromString(env, cJBJNI::toJavaString(env, copy, cJBJNI::LOCAL_REF));
    if (cJBJNI::toStdU16String(env, fromString.get()) != units) {
      throw std::runtime_error("toJavaString(std::string) differs");
    }
    if (copy.find('\0') == std::string::npos) {
      cJBLocalRef<jstring> fromChars(env, cJBJNI::toJavaString(env, copy.c_str(), cJBJNI::LOCAL_REF));
      if (cJBJNI::toStdU16String(env, fromChars.get()) != units) {
        throw std::runtime_error("toJavaString(const char*) differs");
      }
    }
    return decoded;
  });
}

// The standard UTF-8 bytes of toStdString.
JNIEXPORT jbyteArray JNICALL Java_zortest_owned_NativeBoundaryTest_encode(JNIEnv* env, jclass,
                                                                          jstring text) {
  return cJBNative(env, [&] {
    const std::string bytes = cJBJNI::toStdString(env, text);
    const int length = static_cast<int>(bytes.size());
    cJBLocalRef<jbyteArray> array(env, static_cast<jbyteArray>(cJBJNI::NewByteArray(
                                           env, length, cJBJNI::LOCAL_REF, "encoded")));
    std::string copy = bytes;
    cJBJNI::SetByteArrayRegion(env, array.get(), 0, length, reinterpret_cast<jbyte*>(&copy[0]),
                               "encoded");
    return array.release();
  });
}

}  // extern "C"
