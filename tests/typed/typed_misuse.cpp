// Signatures that must not compile, one per ZORTEST_CASE: the test compiles
// this file once for each and expects the compiler's refusal, with the typed
// layer's own message where it has one.
#include "typed/cJBTyped.h"

ZOR_EBUTIL_JAVA_CLASS(Point, "pkg/Point");
ZOR_EBUTIL_JAVA_CLASS(Bad, "pkg/Bad;Lpkg/Other");  // would end the descriptor early

void misuse(JNIEnv* env, jstring text) {
#if ZORTEST_CASE == 1  // bool is no Java type: jboolean is
  static const cJBStaticMethod<Point, void(bool)> m("m");
  m(env, true);
#elif ZORTEST_CASE == 2  // nor is a pointer of C++
  static const cJBStaticMethod<Point, int*()> m("m");
  m(env);
#elif ZORTEST_CASE == 3
  static const cJBStaticMethod<Point, jint(void*)> m("m");
  m(env, nullptr);
#elif ZORTEST_CASE == 4
  static const cJBStaticMethod<Bad, void()> m("m");
  m(env);
#elif ZORTEST_CASE == 5  // a String where a Class is expected
  static const cJBStaticMethod<Point, void(jclass)> m("m");
  m(env, text);
#elif ZORTEST_CASE == 6
  static const cJBField<Point, void> f("f");
  f.get(env, nullptr);
#elif ZORTEST_CASE == 7  // a weak reference passes only as a local one made from it
  static const cJBStaticMethod<Point, void(jstring)> m("m");
  cJBWeakRef<jstring> weak(env, text);
  m(env, weak);
#endif
  static_cast<void>(env);
  static_cast<void>(text);
}
