// Scoped characters and elements and the conversions, against the real VM:
// each buffer goes back exactly once, on every path, and the text crosses in
// both directions as the conversions promise.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/detail/utf.h"

#include "jni/cJBChars.h"
#include "jni/cJBRefs.h"
#include "jvm.h"
#include "primitives.h"
#include "recording_env.h"
#include "tests/jni/reliability/local_refs.h"
#include "throws.h"
#include "tracker_spy.h"

namespace {

using zortest::TrackerNote;
using zortest::trackerNotes;

// Buffers and references noted as handed out and not yet taken back.
int outstandingNotes() {
  int n = 0;
  for (const TrackerNote& note : trackerNotes()) {
    if (note.pointer == nullptr) continue;
    if (note.op == TrackerNote::Track) ++n;
    if (note.op == TrackerNote::Untrack) --n;
  }
  return n;
}

class Guards : public zortest::JvmTest {
protected:
  void SetUp() override {
    JvmTest::SetUp();
    trackerNotes().clear();
  }
  void TearDown() override {
    trackerNotes().clear();
    JvmTest::TearDown();
  }

  jstring text(const char16_t* units) {
    const std::u16string s(units);
    return env->NewString(reinterpret_cast<const jchar*>(s.data()), static_cast<jsize>(s.size()));
  }

  // Raises a Java exception for the Java caller, as a native method would.
  jthrowable raisePending(const char* message) {
    jclass iae = env->FindClass("java/lang/IllegalArgumentException");
    env->ThrowNew(iae, message);
    env->DeleteLocalRef(iae);
    return env->ExceptionOccurred();
  }
};

TEST_F(Guards, UTFCharsAreTheModifiedUTF8OfTheStringUntilTheScopeEnds) {
  jstring s = text(u"h\u00e9 \U0001F600");
  {
    cJBUTFChars chars(env, s);
    // Modified UTF-8: the character beyond the BMP as two three-byte surrogates.
    EXPECT_EQ(chars.view(), "h\xC3\xA9 \xED\xA0\xBD\xED\xB8\x80");
    EXPECT_EQ(chars.get()[chars.view().size()], '\0');
    EXPECT_EQ(outstandingNotes(), 1);
    cJBUTFChars moved(std::move(chars));
    EXPECT_EQ(chars.get(), nullptr);
    EXPECT_EQ(outstandingNotes(), 1);
  }
  EXPECT_EQ(outstandingNotes(), 0);
}

TEST_F(Guards, StringCharsAreTheUnitsWithTheirLength) {
  jstring s = text(u"a\U0001F600\xD800z");
  {
    cJBStringChars chars(env, s);
    EXPECT_EQ(chars.length(), 5);
    EXPECT_EQ(chars.view(), std::u16string(u"a\U0001F600\xD800z"));
    EXPECT_EQ(outstandingNotes(), 1);
  }
  EXPECT_EQ(outstandingNotes(), 0);
}

TEST_F(Guards, ANullStringIsRefusedUnderTheWrappersName) {
  EXPECT_TRUE(zortest::throwsNamed<cJBExceptJNIFailure>([&] { cJBUTFChars c(env, nullptr); },
                                                        "GetStringUTFChars"));
  EXPECT_TRUE(zortest::throwsNamed<cJBExceptJNIFailure>([&] { cJBStringChars c(env, nullptr); },
                                                        "GetStringChars"));
  EXPECT_TRUE(zortest::throwsNamed<cJBExceptJNIFailure>(
      [&] { cJBJNI::toStdString(env, nullptr); }, "toStdString"));
  EXPECT_TRUE(zortest::throwsNamed<cJBExceptJNIFailure>(
      [&] { cJBJNI::toStdU16String(env, nullptr); }, "toStdU16String"));
  EXPECT_EQ(outstandingNotes(), 0);
}

// A guard that ends while a Java exception is pending for the Java caller
// gives its buffer back and leaves that exception pending, untouched.
TEST_F(Guards, AGuardEndingWhileAJavaExceptionIsPendingLeavesItPending) {
  jstring s = text(u"pending");
  jintArray array = env->NewIntArray(4);
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    jthrowable raised = nullptr;
    {
      cJBUTFChars utf(env, s);
      cJBStringChars units(env, s);
      cJBArrayElements<jint> elems(env, array);
      elems[0] = 11;
      if (which == 1) elems.abort();
      raised = raisePending("for the Java caller");
    }
    jthrowable still = env->ExceptionOccurred();
    ASSERT_NE(still, nullptr);
    EXPECT_TRUE(env->IsSameObject(still, raised));
    env->ExceptionClear();
    EXPECT_EQ(outstandingNotes(), 0);
    jint first = 0;
    env->GetIntArrayRegion(array, 0, 1, &first);
    EXPECT_EQ(first, which == 1 ? 0 : 11);
    env->SetIntArrayRegion(array, 0, 1, &(first = 0));
  }
}

template <class T>
struct RawArrays;
#define ZORTEST_RAW_ARRAYS(Name, Type, ArrayType)                                 \
  template <>                                                                     \
  struct RawArrays<Type> {                                                        \
    static constexpr auto make = &JNINativeInterface_::New##Name##Array;          \
    static constexpr auto read = &JNINativeInterface_::Get##Name##ArrayRegion;    \
  };
ZOR_EBUTIL_JNI_PRIMITIVES(ZORTEST_RAW_ARRAYS)
#undef ZORTEST_RAW_ARRAYS

template <class T>
class Elements : public Guards {
protected:
  using Array = typename cJBArrayElements<T>::Array;
  Array newArray(jsize length) { return (env->functions->*RawArrays<T>::make)(env, length); }
  std::vector<T> read(Array array, jsize length) {
    std::vector<T> out(static_cast<std::size_t>(length));
    (env->functions->*RawArrays<T>::read)(env, array, 0, length, out.data());
    return out;
  }
};
TYPED_TEST_SUITE(Elements, zortest::PrimitiveTypes);

TYPED_TEST(Elements, ChangesAreWrittenBackAtTheEndAlsoWhileAnExceptionUnwindsOrDroppedByAbort) {
  using T = TypeParam;
  const std::vector<T> values = zortest::edgeValues<T>();
  const jsize n = static_cast<jsize>(values.size());
  JNIEnv* env = this->env;
  auto written = this->newArray(n);
  {
    cJBArrayElements<T> elems(env, written);
    EXPECT_EQ(elems.size(), n);
    for (jsize i = 0; i < n; ++i) elems[i] = values[static_cast<std::size_t>(i)];
  }
  EXPECT_EQ(this->read(written, n), values);

  auto unwound = this->newArray(n);
  try {
    cJBArrayElements<T> elems(env, unwound);
    for (jsize i = 0; i < n; ++i) elems[i] = values[static_cast<std::size_t>(i)];
    throw cJBExceptJNIFailure("unwinding");
  } catch (cJBExcept&) {
  }
  EXPECT_EQ(this->read(unwound, n), values);

  auto dropped = this->newArray(n);
  {
    cJBArrayElements<T> elems(env, dropped);
    for (jsize i = 0; i < n; ++i) elems[i] = values[static_cast<std::size_t>(i)];
    elems.abort();
    EXPECT_EQ(elems.get(), nullptr);
  }
  EXPECT_EQ(this->read(dropped, n), std::vector<T>(static_cast<std::size_t>(n)));
  EXPECT_EQ(outstandingNotes(), 0);
}

TEST_F(Guards, ConversionsToStandardUTF8AndBack) {
  struct Case {
    std::u16string java;
    std::string utf8;     // what toStdString gives
    std::u16string back;  // and what toJavaString makes of that
  };
  const Case cases[] = {
      {u"", "", u""},
      {u"plain", "plain", u"plain"},
      {u"\u00e9t\u00e9", "\xC3\xA9t\xC3\xA9", u"\u00e9t\u00e9"},
      {std::u16string(u"a\0b", 3), std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {u"\U0001F600", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {u"\U0010FFFF!", "\xF4\x8F\xBF\xBF!", u"\U0010FFFF!"},
      {u"x\xD83Dy", "x\xEF\xBF\xBDy", u"x\uFFFDy"},
      {u"\xDE00", "\xEF\xBF\xBD", u"\uFFFD"},
      {u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD", u"\uFFFD\uFFFD"},
      {u"end\xD83D", "end\xEF\xBF\xBD", u"end\uFFFD"},
  };
  for (const Case& c : cases) {
    jstring s = env->NewString(reinterpret_cast<const jchar*>(c.java.data()),
                               static_cast<jsize>(c.java.size()));
    const std::string utf8 = cJBJNI::toStdString(env, s);
    EXPECT_EQ(utf8, c.utf8);
    EXPECT_EQ(cJBJNI::toStdU16String(env, s), c.java);  // unit for unit, lone surrogates too
    cJBLocalRef<jstring> back(env, cJBJNI::toJavaString(env, utf8, cJBJNI::LOCAL_REF));
    EXPECT_EQ(cJBJNI::toStdU16String(env, back.get()), c.back);
    cJBLocalRef<jstring> same(env, cJBJNI::toJavaString(env, c.java, cJBJNI::LOCAL_REF));
    EXPECT_EQ(cJBJNI::toStdU16String(env, same.get()), c.java);
    env->DeleteLocalRef(s);
  }
  EXPECT_EQ(outstandingNotes(), 0);
}

// The conversions make the VM calls they need and no more: no exception
// check after a call that gave its result (the VM's string functions raise
// only when they give none), ASCII with its terminator to NewStringUTF as it
// stands, any other text decoded here for NewString.
TEST_F(Guards, ConversionsMakeTheirVmCallsAndNoMore) {
  using zortest::RecordingEnv;
  using Names = std::vector<std::string>;
  jstring s = text(u"t\u00e9xt \U0001F600");
  {
    RecordingEnv rec(env);
    EXPECT_EQ(cJBJNI::toStdString(rec.env(), s), "t\xC3\xA9xt \xF0\x9F\x98\x80");
    EXPECT_EQ(rec.names(), (Names{"GetStringUTFChars", "ReleaseStringUTFChars"}));
  }
  const std::string plain = "plain ASCII text";
  const std::string beyond = "d\xC3\xA9j\xC3\xA0";
  const struct {
    const char* what;
    std::function<jstring(JNIEnv*)> make;
    Names calls;
    const char* passed;  // the text NewStringUTF must be given as it is, if any
    std::u16string java;
  } cases[] = {
      {"std::string", [&](JNIEnv* e) { return cJBJNI::toJavaString(e, plain, cJBJNI::LOCAL_REF); },
       {"NewStringUTF"}, plain.c_str(), u"plain ASCII text"},
      {"const char*", [&](JNIEnv* e) { return cJBJNI::toJavaString(e, plain.c_str(), cJBJNI::LOCAL_REF); },
       {"NewStringUTF"}, plain.c_str(), u"plain ASCII text"},
      // A view has no terminator: NewStringUTF is given a copy.
      {"std::string_view",
       [&](JNIEnv* e) { return cJBJNI::toJavaString(e, std::string_view(plain).substr(0, 5), cJBJNI::LOCAL_REF); },
       {"NewStringUTF"}, nullptr, u"plain"},
      {"beyond ASCII", [&](JNIEnv* e) { return cJBJNI::toJavaString(e, beyond, cJBJNI::LOCAL_REF); },
       {"NewString"}, nullptr, u"d\u00e9j\u00e0"},
      {"a zero byte", [&](JNIEnv* e) { return cJBJNI::toJavaString(e, std::string("a\0b", 3), cJBJNI::LOCAL_REF); },
       {"NewString"}, nullptr, std::u16string(u"a\0b", 3)},
      {"UTF-16", [&](JNIEnv* e) { return cJBJNI::toJavaString(e, std::u16string_view(u"\U0001F600"), cJBJNI::LOCAL_REF); },
       {"NewString"}, nullptr, u"\U0001F600"},
  };
  for (const auto& c : cases) {
    RecordingEnv rec(env);
    cJBLocalRef<jstring> made(env, c.make(rec.env()));
    EXPECT_EQ(rec.names(), c.calls) << c.what;
    if (c.passed != nullptr && !rec.calls().empty()) {
      EXPECT_EQ(rec.calls()[0].args.at(0), zortest::number(c.passed)) << c.what;
    }
    EXPECT_EQ(cJBJNI::toStdU16String(env, made.get()), c.java) << c.what;
  }
  env->DeleteLocalRef(s);
  EXPECT_EQ(outstandingNotes(), 0);
}

// What the VM's string functions raise reaches the caller as from the
// wrapper of the same name; nothing given back and nothing raised is that
// wrapper's failure.
TEST_F(Guards, ConversionsFailAsTheCallTheyMake) {
  using zortest::Fail;
  using zortest::RecordingEnv;
  zortest::RecordingHandler handler(env);
  cJBJNI::registerExceptionHandler(&handler);
  jstring s = text(u"text");
  const struct {
    const char* function;
    std::function<void(JNIEnv*)> use;
  } cases[] = {
      {"GetStringUTFChars", [&](JNIEnv* e) { cJBJNI::toStdString(e, s); }},
      {"NewStringUTF", [&](JNIEnv* e) { cJBJNI::toJavaString(e, std::string("ascii"), cJBJNI::LOCAL_REF); }},
      {"NewString", [&](JNIEnv* e) { cJBJNI::toJavaString(e, std::string("\xC3\xA9"), cJBJNI::LOCAL_REF); }},
  };
  for (const auto& c : cases) {
    {
      RecordingEnv rec(env);
      rec.fail(c.function, Fail::Pending);
      EXPECT_TRUE(zortest::throwsNamed<cJBExceptJavaException>([&] { c.use(rec.env()); }, c.function));
    }
    EXPECT_FALSE(env->ExceptionCheck()) << c.function;
    {
      RecordingEnv rec(env);
      rec.fail(c.function, Fail::Null);
      EXPECT_TRUE(zortest::throwsNamed<cJBExceptJNIFailure>([&] { c.use(rec.env()); }, c.function));
    }
  }
  cJBJNI::registerExceptionHandler(nullptr);
  EXPECT_EQ(handler.classNames.size(), 3u);
  EXPECT_TRUE(zortest::throwsNamed<cJBExceptJNIFailure>(
      [&] { cJBJNI::toJavaString(env, static_cast<const char*>(nullptr), cJBJNI::LOCAL_REF); },
      "toJavaString"));
  env->DeleteLocalRef(s);
  EXPECT_EQ(outstandingNotes(), 0);
}

// Texts at the edges of the conversions' blocks (16 bytes, 64-byte lines,
// 8- and 4-byte tails) and of toJavaString's stack copy (1024 bytes), with
// each character that needs care at the start, in the middle and at the end:
// toStdString against the UTF-8 the codec makes of the same units, the three
// forms of toJavaString against the codec's decoding of the same bytes.
TEST_F(Guards, ConversionsAtTheirBlockEdges) {
  const std::u16string specials[] = {std::u16string(1, u'\0'), u"\U0001F600", u"\xD800", u"\xDC00",
                                     u"\uD55C" /* ED 95 9C */, u"\u00e9", u"\uFFFF", u"\u07FF"};
  const std::size_t lengths[] = {0, 1, 3, 4, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65,
                                 127, 128, 129, 255, 256, 257, 1022, 1023, 1024, 1025};
  // Every form of toJavaString makes of `utf8` what the codec decodes.
  const auto expectEveryForm = [&](const std::string& utf8) {
    zor_ebutil_detail::Utf16 decoded;
    zor_ebutil_detail::utf8ToUtf16(utf8.data(), utf8.size(), decoded);
    const std::u16string expected(decoded.begin(), decoded.end());
    cJBLocalRef<jstring> fromString(env, cJBJNI::toJavaString(env, utf8, cJBJNI::LOCAL_REF));
    EXPECT_EQ(cJBJNI::toStdU16String(env, fromString.get()), expected) << utf8.size() << " bytes";
    cJBLocalRef<jstring> fromView(env, cJBJNI::toJavaString(env, std::string_view(utf8), cJBJNI::LOCAL_REF));
    EXPECT_EQ(cJBJNI::toStdU16String(env, fromView.get()), expected) << utf8.size() << " bytes";
    if (utf8.find('\0') == std::string::npos) {
      cJBLocalRef<jstring> fromChars(env, cJBJNI::toJavaString(env, utf8.c_str(), cJBJNI::LOCAL_REF));
      EXPECT_EQ(cJBJNI::toStdU16String(env, fromChars.get()), expected) << utf8.size() << " bytes";
    }
  };
  int checked = 0;
  for (std::size_t length : lengths) {
    for (const std::u16string& special : specials) {
      for (int where = 0; where < 4; ++where) {
        std::u16string units(length, u'a');
        for (std::size_t i = 0; i < length; ++i) units[i] = static_cast<char16_t>(u'a' + i % 26);
        if (where == 1) units.insert(0, special);
        if (where == 2) units.insert(length / 2, special);
        if (where == 3) units += special;
        jstring s = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                   static_cast<jsize>(units.size()));
        ASSERT_NE(s, nullptr);
        std::string expected;
        zor_ebutil_detail::utf16ToUtf8(reinterpret_cast<const std::uint16_t*>(units.data()),
                                       units.size(), expected);
        const std::string utf8 = cJBJNI::toStdString(env, s);
        ASSERT_EQ(utf8, expected) << "length " << length << ", where " << where;
        expectEveryForm(utf8);
        env->DeleteLocalRef(s);
        ++checked;
      }
    }
  }
  // Malformed input at the same edges: each malformed part one U+FFFD.
  const std::string malformed[] = {"\x80", std::string("\xC0\x80", 2), "\xED\xA0\x80", "\xE2\x82",
                                   "\xF0\x9F\x98", "\xFF", std::string(1, '\0')};
  for (std::size_t length : lengths) {
    for (const std::string& bad : malformed) {
      for (std::size_t at : {std::size_t{0}, length / 2, length}) {
        std::string bytes(length, 'x');
        bytes.insert(at, bad);
        expectEveryForm(bytes);
      }
    }
  }
  EXPECT_GT(checked, 0);
}

TEST_F(Guards, LongTextsCrossWholeAndTheKindIsTheCallersChoice) {
  std::string utf8;
  std::u16string units;
  for (int i = 0; i < 700; ++i) {
    utf8 += "\xC3\xA9\xF0\x9F\x98\x80-";
    units += u"\u00e9\U0001F600-";
  }
  jstring global = cJBJNI::toJavaString(env, utf8, cJBJNI::GLOBAL_REF);
  EXPECT_EQ(env->GetObjectRefType(global), JNIGlobalRefType);
  EXPECT_EQ(cJBJNI::toStdU16String(env, global), units);
  EXPECT_EQ(cJBJNI::toStdString(env, global), utf8);
  env->DeleteGlobalRef(global);
  cJBLocalRef<jstring> empty(env, cJBJNI::toJavaString(env, std::u16string_view(), cJBJNI::LOCAL_REF));
  ASSERT_TRUE(empty);
  EXPECT_EQ(env->GetStringLength(empty.get()), 0);
}

// A std::string of fewer than 16 ASCII bytes goes to NewStringUTF as it
// stands on its own short course; the kinds that course leaves to the
// general one, the default environment, and the lengths on either side of
// 16 make the same strings.
TEST_F(Guards, ShortAsciiTextsTakeEveryKindAndTheDefaultEnvironment) {
  using zortest::RecordingEnv;
  using Names = std::vector<std::string>;
  for (const std::string& ascii : {std::string(), std::string("a"), std::string("hello"),
                                  std::string(15, 'x'), std::string(16, 'y')}) {
    const std::u16string java(ascii.begin(), ascii.end());
    {
      RecordingEnv rec(env);
      cJBLocalRef<jstring> made(env, cJBJNI::toJavaString(rec.env(), ascii, cJBJNI::LOCAL_REF));
      ASSERT_EQ(rec.names(), Names{"NewStringUTF"}) << ascii.size();
      EXPECT_EQ(rec.calls()[0].args.at(0), zortest::number(ascii.c_str())) << ascii.size();
      EXPECT_EQ(env->GetObjectRefType(made.get()), JNILocalRefType) << ascii.size();
      EXPECT_EQ(cJBJNI::toStdU16String(env, made.get()), java) << ascii.size();
    }
    jstring global = cJBJNI::toJavaString(env, ascii, cJBJNI::GLOBAL_REF);
    EXPECT_EQ(env->GetObjectRefType(global), JNIGlobalRefType) << ascii.size();
    EXPECT_EQ(cJBJNI::toStdU16String(env, global), java) << ascii.size();
    cJBJNI::DeleteGlobalRef(env, global, "test");
    jstring weak = cJBJNI::toJavaString(env, ascii, cJBJNI::WEAKGLOBAL_REF);
    EXPECT_EQ(env->GetObjectRefType(weak), JNIWeakGlobalRefType) << ascii.size();
    cJBJNI::DeleteWeakGlobalRef(env, weak, "test");
    cJBJNI::init(env);
    cJBLocalRef<jstring> byDefault(env, cJBJNI::toJavaString(nullptr, ascii, cJBJNI::LOCAL_REF));
    cJBJNI::cleanup();
    EXPECT_EQ(cJBJNI::toStdU16String(env, byDefault.get()), java) << ascii.size();
  }
  // A zero byte or a byte beyond ASCII in a short text leaves the short
  // course at any place.
  for (std::size_t at = 0; at < 15; ++at) {
    for (const char odd : {'\0', '\xC3'}) {
      std::string bytes(15, 'z');
      bytes[at] = odd;
      RecordingEnv rec(env);
      cJBLocalRef<jstring> made(env, cJBJNI::toJavaString(rec.env(), bytes, cJBJNI::LOCAL_REF));
      EXPECT_EQ(rec.names(), Names{"NewString"}) << at;
      std::u16string java(bytes.begin(), bytes.end());
      if (odd != '\0') java[at] = u'\uFFFD';
      EXPECT_EQ(cJBJNI::toStdU16String(env, made.get()), java) << at;
    }
  }
  EXPECT_EQ(outstandingNotes(), 0);
}

// 100 000 turns of every guard and conversion in one JNI frame leave no
// local reference and no buffer out, also when every tenth turn throws a
// Java exception through the wrappers while they are all alive.
TEST_F(Guards, CountsStayFlatOverManyTurnsAlsoWhenEveryTenthThrows) {
  constexpr int kTurns = 100000;
  zortest::LocalRefCounter counter;
  const char* why = "";
  ASSERT_TRUE(counter.attach(zortest::vm(), env, &why)) << why;
  jclass integer = env->FindClass("java/lang/Integer");
  jmethodID parseInt = env->GetStaticMethodID(integer, "parseInt", "(Ljava/lang/String;)I");
  jstring bad = env->NewStringUTF("x");
  jstring good = env->NewStringUTF("7");
  jstring s = text(u"t\u00e9xt \U0001F600");
  jintArray ints = env->NewIntArray(16);
  ASSERT_EQ(cJBJNI::EnsureLocalCapacity(env, 16), 0);
  trackerNotes().clear();
  const int before = counter.count(env);
  int thrown = 0;
  for (int turn = 0; turn < kTurns; ++turn) {
    try {
      cJBUTFChars utf(env, s);
      cJBStringChars units(env, s);
      cJBArrayElements<jint> elems(env, ints);
      elems[turn % 16] += 1;
      const std::string standard = cJBJNI::toStdString(env, s);
      cJBLocalRef<jstring> made(env, cJBJNI::toJavaString(env, standard, cJBJNI::LOCAL_REF));
      cJBJNI::CallStaticIntMethod(env, integer, parseInt, "parseInt",
                                  turn % 10 == 9 ? bad : good);
    } catch (cJBExceptJavaException&) {
      ++thrown;
    }
    if (turn % 10000 == 9999) {
      ASSERT_EQ(outstandingNotes(), 0) << "after turn " << turn;
      trackerNotes().clear();
    }
  }
  EXPECT_EQ(thrown, kTurns / 10);
  EXPECT_EQ(counter.count(env), before);
  jint sum = 0;
  for (jint v : std::vector<jint>([&] {
         std::vector<jint> out(16);
         env->GetIntArrayRegion(ints, 0, 16, out.data());
         return out;
       }())) {
    sum += v;
  }
  EXPECT_EQ(sum, kTurns);  // every turn's change written back, the throwing ones too
}

}  // namespace
