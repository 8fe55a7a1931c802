#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "capture_logger.h"
#include "jni/cJBJNI.h"
#include "jvm.h"
#include "recording_env.h"
#include "reference_kinds.h"
#include "tracker_spy.h"

namespace {

using zortest::CaptureLogger;
using zortest::Fail;
using zortest::number;
using zortest::RecordingEnv;
using zortest::RecordingHandler;
using zortest::TrackerNote;
using zortest::trackerNotes;
using Names = std::vector<std::string>;
using Notes = std::vector<TrackerNote>;
using Units = std::u16string;

class StringsTest : public zortest::JvmTest {
protected:
  void SetUp() override {
    JvmTest::SetUp();
    trackerNotes().clear();
  }

  // A string that Java made: a static field of the fixture class Texts.
  jstring javaText(const char* field) {
    jclass texts = rawFindClass("zortest/strings/Texts");
    jfieldID id = env->GetStaticFieldID(texts, field, "Ljava/lang/String;");
    EXPECT_FALSE(env->ExceptionCheck()) << field;
    auto s = static_cast<jstring>(env->GetStaticObjectField(texts, id));
    env->DeleteLocalRef(texts);
    return s;
  }

  jstring rawString(const char* utf) {
    jstring s = env->NewStringUTF(utf);
    EXPECT_FALSE(env->ExceptionCheck());
    return s;
  }

  // The UTF-16 units of a string, read by the VM.
  Units units(jobject ref) {
    auto s = static_cast<jstring>(ref);
    Units out(static_cast<size_t>(env->GetStringLength(s)), u'\0');
    env->GetStringRegion(s, 0, static_cast<jsize>(out.size()), reinterpret_cast<jchar*>(&out[0]));
    EXPECT_FALSE(env->ExceptionCheck());
    return out;
  }

  // Tracker notes about strings and buffers; exception messages also make
  // notes ("allocate", "free"), which are left out.
  static Notes stringNotes() {
    Notes out;
    for (const TrackerNote& n : trackerNotes()) {
      if (n.label != "allocate" && n.label != "free") out.push_back(n);
    }
    return out;
  }
};

const jchar* asJchars(const Units& u) { return reinterpret_cast<const jchar*>(u.data()); }

// ---- null inputs ------------------------------------------------------------

TEST_F(StringsTest, NullInputsReturnAtOnceWithoutAnyVmCall) {
  jstring s = rawString("abc");
  struct Case {
    const char* wrapper;
    std::function<bool(JNIEnv*)> returnsNothing;
  };
  jboolean flag = 0x55;
  const Case cases[] = {
      {"NewStringUTF",
       [](JNIEnv* e) { return cJBJNI::NewStringUTF(e, nullptr, cJBJNI::GLOBAL_REF) == nullptr; }},
      {"NewString",
       [](JNIEnv* e) { return cJBJNI::NewString(e, nullptr, 3, cJBJNI::GLOBAL_REF) == nullptr; }},
      {"GetStringUTFChars",
       [&](JNIEnv* e) { return cJBJNI::GetStringUTFChars(e, nullptr, &flag, "l") == nullptr; }},
      {"GetStringChars",
       [&](JNIEnv* e) { return cJBJNI::GetStringChars(e, nullptr, &flag, "l") == nullptr; }},
      {"ReleaseStringUTFChars",
       [&](JNIEnv* e) { return cJBJNI::ReleaseStringUTFChars(e, s, nullptr, "l"), true; }},
      {"ReleaseStringChars",
       [&](JNIEnv* e) { return cJBJNI::ReleaseStringChars(e, s, nullptr, "l"), true; }},
  };
  for (const Case& c : cases) {
    RecordingEnv rec(env);
    trackerNotes().clear();
    EXPECT_TRUE(c.returnsNothing(rec.env())) << c.wrapper;
    EXPECT_TRUE(rec.calls().empty()) << c.wrapper;
    EXPECT_TRUE(trackerNotes().empty()) << c.wrapper;
    EXPECT_EQ(flag, 0x55) << c.wrapper;
  }
}

// ---- new strings ------------------------------------------------------------

TEST_F(StringsTest, NewStringsInEveryKindWithTheirLabels) {
  const Units abc = u"abc";
  struct Wrapper {
    const char* vmFunction;
    std::function<jstring(JNIEnv*, int)> make;
    const char* label;
  };
  const Wrapper wrappers[] = {
      {"NewStringUTF", [](JNIEnv* e, int kind) { return cJBJNI::NewStringUTF(e, "abc", kind); },
       "abc"},
      {"NewString",
       [&](JNIEnv* e, int kind) { return cJBJNI::NewString(e, asJchars(abc), 3, kind); }, ""},
  };
  for (const Wrapper& w : wrappers) {
    for (const zortest::ReferenceKind& k : zortest::kReferenceKinds) {
      SCOPED_TRACE(std::string(w.vmFunction) + " kind " + std::to_string(k.kind));
      trackerNotes().clear();
      RecordingEnv rec(env);
      jstring s = w.make(rec.env(), k.kind);
      zortest::expectReferenceInKind(env, rec, {w.vmFunction, "ExceptionCheck", "ExceptionClear"},
                                     s, k, w.label);
      jobject readable = env->NewLocalRef(s);
      EXPECT_EQ(units(readable), abc);
      if (k.kind == cJBJNI::GLOBAL_REF) env->DeleteGlobalRef(s);
      if (k.kind == cJBJNI::WEAKGLOBAL_REF) env->DeleteWeakGlobalRef(s);
    }
  }
}

TEST_F(StringsTest, GlobalStringsLeaveNoLocalReferenceBehind) {
  // Far more than the test's local frame holds: a leaked local reference per
  // call makes -Xcheck:jni complain.
  const Units text = u"global";
  for (int i = 0; i < 5000; ++i) {
    jstring g = cJBJNI::NewStringUTF(env, "global", cJBJNI::GLOBAL_REF);
    ASSERT_EQ(env->GetObjectRefType(g), JNIGlobalRefType);
    env->DeleteGlobalRef(g);
    jstring w = cJBJNI::NewString(env, asJchars(text), 6, cJBJNI::WEAKGLOBAL_REF);
    ASSERT_EQ(env->GetObjectRefType(w), JNIWeakGlobalRefType);
    env->DeleteWeakGlobalRef(w);
  }
}

TEST_F(StringsTest, EmptyTextsGiveEmptyJavaStrings) {
  const Units nonEmpty = u"xyz";
  jstring fromUtf16 = cJBJNI::NewString(env, asJchars(nonEmpty), 0, cJBJNI::LOCAL_REF);
  ASSERT_NE(fromUtf16, nullptr);
  EXPECT_EQ(env->GetStringLength(fromUtf16), 0);
  jstring fromUtf8 = cJBJNI::NewStringUTF(env, "", cJBJNI::LOCAL_REF);
  ASSERT_NE(fromUtf8, nullptr);
  EXPECT_EQ(env->GetStringLength(fromUtf8), 0);
  EXPECT_EQ(stringNotes(), (Notes{{TrackerNote::Track, fromUtf16, ""},
                                  {TrackerNote::Track, fromUtf8, ""}}));
}

TEST_F(StringsTest, DefaultEnvironmentIsUsedWhenNoneIsGiven) {
  RecordingEnv rec(env);
  cJBJNI::init(rec.env());
  jstring s = cJBJNI::NewStringUTF(nullptr, "abc", cJBJNI::LOCAL_REF);
  const char* chars = cJBJNI::GetStringUTFChars(nullptr, s, nullptr, nullptr);
  cJBJNI::ReleaseStringUTFChars(nullptr, s, chars, nullptr);
  EXPECT_EQ(rec.names(), (Names{"NewStringUTF", "ExceptionCheck", "ExceptionClear",
                                "GetStringUTFChars", "ExceptionCheck", "ExceptionClear",
                                "ReleaseStringUTFChars", "ExceptionCheck", "ExceptionClear"}));
}

TEST_F(StringsTest, ConversionThatFailsReturnsNullAfterTheReports) {
  const Units abc = u"abc";
  struct Case {
    const char* wrapper;
    int kind;
    const char* vmFunction;
    Names reports;
  };
  const Case cases[] = {
      {"NewStringUTF", cJBJNI::GLOBAL_REF, "NewGlobalRef",
       {"ERR -cJBJNI::setGlobalReference error creating GlobalRef\n",
        "ERR NewStringUTF: error creating GlobalRef\n"}},
      {"NewString", cJBJNI::WEAKGLOBAL_REF, "NewWeakGlobalRef",
       {"ERR -cJBJNI::setWeakGlobalReference error creating WeakGlobalRef\n",
        "ERR NewString: error creating WeakGlobalRef\n"}},
  };
  for (const Case& c : cases) {
    CaptureLogger log;
    RecordingEnv rec(env);
    rec.fail(c.vmFunction, Fail::Null);
    jstring s = std::string(c.wrapper) == "NewString"
                    ? cJBJNI::NewString(rec.env(), asJchars(abc), 3, c.kind)
                    : cJBJNI::NewStringUTF(rec.env(), "abc", c.kind);
    EXPECT_EQ(s, nullptr) << c.wrapper;
    EXPECT_EQ(log.lines(), c.reports) << c.wrapper;
    EXPECT_EQ(rec.names().back(), "DeleteLocalRef") << c.wrapper;
  }
}

TEST_F(StringsTest, NegativeLengthIsLeftToTheVm) {
  // HotSpot answers with a NegativeArraySizeException.
  RecordingHandler handler(env);
  cJBJNI::registerExceptionHandler(&handler);
  const Units abc = u"abc";
  try {
    cJBJNI::NewString(env, asJchars(abc), -1, cJBJNI::LOCAL_REF);
    FAIL() << "no exception";
  } catch (cJBExceptJavaException& e) {
    EXPECT_STREQ(e.getErrorMessage(), "NewString");
  }
  EXPECT_EQ(handler.classNames, Names{"java.lang.NegativeArraySizeException"});
}

// ---- failures of the VM ---------------------------------------------------------

struct VmCall {
  const char* wrapper;  // also the VM function
  std::function<void(JNIEnv*, jstring)> call;
};

std::vector<VmCall> callsThatCanFail() {
  static const Units abc = u"abc";
  return {
      {"NewStringUTF", [](JNIEnv* e, jstring) { cJBJNI::NewStringUTF(e, "abc", cJBJNI::LOCAL_REF); }},
      {"NewString",
       [](JNIEnv* e, jstring) { cJBJNI::NewString(e, asJchars(abc), 3, cJBJNI::LOCAL_REF); }},
      {"GetStringUTFChars", [](JNIEnv* e, jstring s) { cJBJNI::GetStringUTFChars(e, s, nullptr, "l"); }},
      {"GetStringChars", [](JNIEnv* e, jstring s) { cJBJNI::GetStringChars(e, s, nullptr, "l"); }},
  };
}

TEST_F(StringsTest, NothingFromTheVmIsAJniFailureUnderTheWrappersName) {
  jstring s = rawString("abc");
  for (const VmCall& c : callsThatCanFail()) {
    RecordingHandler handler(env);
    cJBJNI::registerExceptionHandler(&handler);
    CaptureLogger log;
    RecordingEnv rec(env);
    rec.fail(c.wrapper, Fail::Null);
    trackerNotes().clear();
    try {
      c.call(rec.env(), s);
      ADD_FAILURE() << c.wrapper << ": no exception";
    } catch (cJBExceptJNIFailure& e) {
      EXPECT_STREQ(e.getErrorMessage(), c.wrapper);
    }
    EXPECT_EQ(rec.names(), (Names{c.wrapper, "ExceptionCheck", "ExceptionClear"}));
    EXPECT_TRUE(handler.throwables.empty()) << c.wrapper;
    EXPECT_EQ(log.lines(), Names{std::string("EXCEPTION cJBExceptJNIFailure : ") + c.wrapper + "\n"});
    EXPECT_TRUE(stringNotes().empty()) << c.wrapper;
  }
}

TEST_F(StringsTest, JavaExceptionFromTheVmReachesTheHandlerOnceAndIsThrown) {
  jstring s = rawString("abc");
  for (const VmCall& c : callsThatCanFail()) {
    RecordingHandler handler(env);
    cJBJNI::registerExceptionHandler(&handler);
    RecordingEnv rec(env);
    rec.fail(c.wrapper, Fail::Pending);
    trackerNotes().clear();
    try {
      c.call(rec.env(), s);
      ADD_FAILURE() << c.wrapper << ": no exception";
    } catch (cJBExceptJavaException& e) {
      EXPECT_STREQ(e.getErrorMessage(), c.wrapper);
    }
    EXPECT_FALSE(env->ExceptionCheck()) << c.wrapper;
    EXPECT_EQ(handler.classNames, Names{"java.lang.RuntimeException"}) << c.wrapper;
    EXPECT_TRUE(stringNotes().empty()) << c.wrapper;
  }
}

TEST_F(StringsTest, WithCheckingSuspendedNothingIsStillAFailureAndTheExceptionStaysPending) {
  jstring s = rawString("abc");
  for (const VmCall& c : callsThatCanFail()) {
    cJBJNI::suspendExceptionChecking();
    RecordingEnv rec(env);
    rec.fail(c.wrapper, Fail::Pending);
    EXPECT_THROW(c.call(rec.env(), s), cJBExceptJNIFailure) << c.wrapper;
    EXPECT_EQ(rec.names(), Names{c.wrapper});
    EXPECT_TRUE(env->ExceptionCheck()) << c.wrapper;
    env->ExceptionClear();
    cJBJNI::resumeExceptionChecking();
  }
}

TEST_F(StringsTest, ReleaseIsFollowedByTheCheckUnderItsName) {
  jstring s = rawString("abc");
  const Names wrappers{"ReleaseStringUTFChars", "ReleaseStringChars"};
  for (const std::string& wrapper : wrappers) {
    const char* utf = env->GetStringUTFChars(s, nullptr);
    const jchar* utf16 = env->GetStringChars(s, nullptr);
    RecordingHandler handler(env);
    cJBJNI::registerExceptionHandler(&handler);
    {
      RecordingEnv rec(env);
      rec.fail(wrapper, Fail::Pending);  // not handed back to the VM: done below
      try {
        if (wrapper == "ReleaseStringUTFChars") cJBJNI::ReleaseStringUTFChars(rec.env(), s, utf, "l");
        else cJBJNI::ReleaseStringChars(rec.env(), s, utf16, "l");
        ADD_FAILURE() << wrapper << ": no exception";
      } catch (cJBExceptJavaException& e) {
        EXPECT_EQ(e.getErrorMessage(), wrapper);
      }
      EXPECT_EQ(handler.throwables.size(), 1u);
    }
    env->ReleaseStringUTFChars(s, utf);
    env->ReleaseStringChars(s, utf16);
  }
}

// ---- characters lent by the VM ------------------------------------------------------

TEST_F(StringsTest, ModifiedUtf8FromTheVmComesBackByteForByte) {
  struct Case {
    const char* field;
    std::string utf;  // the VM's modified UTF-8
  };
  const Case cases[] = {
      {"embeddedNul", std::string("a\xC0\x80" "b")},
      {"supplementary", "x\xED\xA0\xBD\xED\xB8\x80y"},
      {"loneSurrogate", "\xED\xA0\x80z"},
      {"accented", "h\xC3\xA9\xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    jstring s = javaText(c.field);
    const Units expectedUnits = units(s);
    trackerNotes().clear();

    const char* utf = cJBJNI::GetStringUTFChars(env, s, nullptr, "l");
    ASSERT_NE(utf, nullptr);
    EXPECT_EQ(std::string(utf), c.utf);
    const jchar* utf16 = cJBJNI::GetStringChars(env, s, nullptr, "l");
    ASSERT_NE(utf16, nullptr);
    EXPECT_EQ(Units(reinterpret_cast<const char16_t*>(utf16), expectedUnits.size()), expectedUnits);

    // Both labels render the text alike: the UTF-16 one as modified UTF-8.
    Notes lent{{TrackerNote::Track, utf, "GetStringUTFChars (" + c.utf + ")"},
               {TrackerNote::Track, utf16, "GetStringChars (" + c.utf + ")"}};
    EXPECT_EQ(stringNotes(), lent);

    cJBJNI::ReleaseStringChars(env, s, utf16, "l");
    cJBJNI::ReleaseStringUTFChars(env, s, utf, "l");
    lent.push_back({TrackerNote::Untrack, utf16, "ReleaseStringChars"});
    lent.push_back({TrackerNote::Untrack, utf, c.utf});
    EXPECT_EQ(stringNotes(), lent);

    // And the same text made from native code is the same Java string.
    jstring fromUtf8 = cJBJNI::NewStringUTF(env, c.utf.c_str(), cJBJNI::LOCAL_REF);
    EXPECT_EQ(units(fromUtf8), expectedUnits);
    jstring fromUtf16 = cJBJNI::NewString(env, asJchars(expectedUnits),
                                          static_cast<int>(expectedUnits.size()), cJBJNI::LOCAL_REF);
    EXPECT_EQ(units(fromUtf16), expectedUnits);
  }
}

// The UTF-16 label is rendered in blocks; wherever a unit that is not plain
// ASCII falls (first, last, either side of a block's edge), and wherever the
// cut at 511 bytes falls (inside a multi-byte unit too), the text is what the
// VM's own GetStringUTFChars gives for the same string.
TEST_F(StringsTest, Utf16LabelMatchesTheVmsModifiedUtf8WhereverOddUnitsFall) {
  std::vector<Units> strings;
  for (size_t length : {1u, 15u, 16u, 17u, 31u, 32u, 33u, 100u}) {
    for (char16_t odd : {u'\0', u'\u00E9', u'\u20AC', u'\xD83D', u'\x7F', u'\x80'}) {
      for (size_t at : {size_t{0}, length / 2, length - 1, size_t{15}, size_t{16}}) {
        if (at >= length) continue;
        Units text(length, u'a');
        for (size_t i = 0; i < length; ++i) text[i] = static_cast<char16_t>(u'a' + i % 26);
        text[at] = odd;
        strings.push_back(text);
      }
    }
  }
  // Long texts whose label is cut: inside a two- and a three-byte unit, and
  // right after one. "GetStringChars (" is 16 bytes, so 495 bytes of text fit.
  for (size_t ascii : {494u, 493u, 495u, 600u}) {
    for (char16_t odd : {u'\u00E9', u'\u20AC'}) {
      Units text(ascii, u'x');
      text += Units(20, odd);
      strings.push_back(text);
    }
  }
  for (const Units& text : strings) {
    jstring s = env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
    ASSERT_NE(s, nullptr);
    const char* vmUtf = env->GetStringUTFChars(s, nullptr);
    ASSERT_NE(vmUtf, nullptr);
    const std::string expected = ("GetStringChars (" + std::string(vmUtf) + ")").substr(0, 511);
    env->ReleaseStringUTFChars(s, vmUtf);
    trackerNotes().clear();
    const jchar* chars = cJBJNI::GetStringChars(env, s, nullptr, "l");
    ASSERT_EQ(stringNotes().size(), 1u);
    EXPECT_EQ(stringNotes()[0].label, expected) << "length " << text.size();
    cJBJNI::ReleaseStringChars(env, s, chars, "l");
    env->DeleteLocalRef(s);
  }
}

TEST_F(StringsTest, LongTextComesBackWholeWhileItsLabelIsCutTo511) {
  struct Case {
    const char* field;
    size_t utfLength;
  };
  const Case cases[] = {{"sixHundred", 600}, {"sixHundredAccented", 1200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    jstring s = javaText(c.field);
    trackerNotes().clear();
    const char* utf = cJBJNI::GetStringUTFChars(env, s, nullptr, "l");
    const jchar* utf16 = cJBJNI::GetStringChars(env, s, nullptr, "l");
    ASSERT_NE(utf, nullptr);
    ASSERT_NE(utf16, nullptr);
    const std::string text(utf);
    EXPECT_EQ(text.size(), c.utfLength);
    EXPECT_EQ(units(s), Units(reinterpret_cast<const char16_t*>(utf16), 600));

    const Notes notes = stringNotes();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].label, ("GetStringUTFChars (" + text + ")").substr(0, 511));
    EXPECT_EQ(notes[1].label, ("GetStringChars (" + text + ")").substr(0, 511));
    EXPECT_EQ(notes[0].label.size(), 511u);
    EXPECT_EQ(notes[1].label.size(), 511u);
    cJBJNI::ReleaseStringChars(env, s, utf16, "l");
    cJBJNI::ReleaseStringUTFChars(env, s, utf, "l");
    EXPECT_EQ(stringNotes().back(), (TrackerNote{TrackerNote::Untrack, utf, text}));
  }
}

// The two wrappers that lend characters, with the raw release of what they lent.
struct Lender {
  const char* wrapper;  // also the VM function
  std::function<const void*(JNIEnv*, jstring, jboolean*, const char*)> get;
  std::function<void(JNIEnv*, jstring, const void*)> rawRelease;
};

std::vector<Lender> lenders() {
  return {
      {"GetStringUTFChars",
       [](JNIEnv* e, jstring s, jboolean* isCopy, const char* label) -> const void* {
         return cJBJNI::GetStringUTFChars(e, s, isCopy, label);
       },
       [](JNIEnv* e, jstring s, const void* p) {
         e->ReleaseStringUTFChars(s, static_cast<const char*>(p));
       }},
      {"GetStringChars",
       [](JNIEnv* e, jstring s, jboolean* isCopy, const char* label) -> const void* {
         return cJBJNI::GetStringChars(e, s, isCopy, label);
       },
       [](JNIEnv* e, jstring s, const void* p) {
         e->ReleaseStringChars(s, static_cast<const jchar*>(p));
       }},
  };
}

TEST_F(StringsTest, IsCopyFlagGoesToTheVmAndIsWritten) {
  jstring s = rawString("abc");
  for (const Lender& l : lenders()) {
    SCOPED_TRACE(l.wrapper);
    for (bool withFlag : {true, false}) {
      jboolean flag = 0x55;
      jboolean* isCopy = withFlag ? &flag : nullptr;
      RecordingEnv rec(env);
      const void* chars = l.get(rec.env(), s, isCopy, "l");
      ASSERT_NE(chars, nullptr);
      ASSERT_FALSE(rec.calls().empty());
      EXPECT_EQ(rec.calls()[0].name, l.wrapper);
      EXPECT_EQ(rec.calls()[0].args, (std::vector<std::uintptr_t>{number(s), number(isCopy)}));
      if (withFlag) {
        EXPECT_TRUE(flag == JNI_TRUE || flag == JNI_FALSE) << int(flag);
      }
      l.rawRelease(env, s, chars);
    }
  }
}

TEST_F(StringsTest, LabelArgumentOfTheBufferWrappersHasNoEffect) {
  jstring s = rawString("abc");
  const std::string expectedLabel[] = {"GetStringUTFChars (abc)", "GetStringChars (abc)"};
  int i = 0;
  for (const Lender& l : lenders()) {
    for (const char* label : {"mine", static_cast<const char*>(nullptr), ""}) {
      trackerNotes().clear();
      const void* chars = l.get(env, s, nullptr, label);
      EXPECT_EQ(trackerNotes(), (Notes{{TrackerNote::Track, chars, expectedLabel[i]}}))
          << l.wrapper << " with label " << (label ? label : "<null>");
      l.rawRelease(env, s, chars);
    }
    ++i;
  }
  for (const char* label : {"mine", static_cast<const char*>(nullptr), ""}) {
    trackerNotes().clear();
    const char* utf = env->GetStringUTFChars(s, nullptr);
    const jchar* utf16 = env->GetStringChars(s, nullptr);
    cJBJNI::ReleaseStringUTFChars(env, s, utf, label);
    cJBJNI::ReleaseStringChars(env, s, utf16, label);
    EXPECT_EQ(trackerNotes(), (Notes{{TrackerNote::Untrack, utf, "abc"},
                                     {TrackerNote::Untrack, utf16, "ReleaseStringChars"}}));
  }
}

// ---- UTF-16 buffers without a terminator, and the order of the release ------------

// A table of the recording environment's thunks, some entries replaced. The
// thunks forward with the real environment whatever JNIEnv they are given.
class PatchedEnv {
public:
  explicit PatchedEnv(RecordingEnv& rec) : table_(*rec.env()->functions) { env_.functions = &table_; }
  JNINativeInterface_& table() { return table_; }
  JNIEnv* env() { return &env_; }

private:
  JNINativeInterface_ table_;
  JNIEnv env_;
};

// The units of Texts.accented as the VM might lend them: the three units, then no
// terminator but units that must never be read.
std::vector<jchar>& unterminated() {
  static std::vector<jchar> units = [] {
    std::vector<jchar> u{u'h', 0x00E9, 0x20AC};
    u.insert(u.end(), 600, u'Z');
    u.push_back(0);
    return u;
  }();
  return units;
}
const jchar* JNICALL lendUnterminated(JNIEnv*, jstring, jboolean* isCopy) {
  if (isCopy != nullptr) *isCopy = JNI_TRUE;
  return unterminated().data();
}
int g_fakeReleases = 0;
void JNICALL takeBackUnterminated(JNIEnv*, jstring, const jchar*) { ++g_fakeReleases; }

TEST_F(StringsTest, Utf16LabelReadsNoUnitPastTheStringsLength) {
  jstring s = javaText("accented");  // three units, six bytes of UTF-8
  RecordingEnv rec(env);
  PatchedEnv patched(rec);
  patched.table().GetStringChars = &lendUnterminated;
  patched.table().ReleaseStringChars = &takeBackUnterminated;
  g_fakeReleases = 0;

  const jchar* chars = cJBJNI::GetStringChars(patched.env(), s, nullptr, "l");
  EXPECT_EQ(chars, unterminated().data());
  EXPECT_EQ(trackerNotes(), (Notes{{TrackerNote::Track, chars, "GetStringChars (h\xC3\xA9\xE2\x82\xAC)"}}));
  // The length is asked for once the buffer is there and nothing is pending.
  EXPECT_EQ(rec.names(), (Names{"ExceptionCheck", "ExceptionClear", "GetStringLength"}));
  cJBJNI::ReleaseStringChars(patched.env(), s, chars, "l");
  EXPECT_EQ(g_fakeReleases, 1);
}

// What the tracker had been told when the VM took a buffer back.
std::vector<TrackerNote> g_notesAtRelease;
void JNICALL releaseUtfAndLook(JNIEnv*, jstring s, const char* chars) {
  g_notesAtRelease = trackerNotes();
  zortest::env()->ReleaseStringUTFChars(s, chars);
}
void JNICALL releaseUtf16AndLook(JNIEnv*, jstring s, const jchar* chars) {
  g_notesAtRelease = trackerNotes();
  zortest::env()->ReleaseStringChars(s, chars);
}

TEST_F(StringsTest, TrackerHearsOfTheReleaseBeforeTheVmTakesTheBufferBack) {
  jstring s = rawString("abc");
  RecordingEnv rec(env);
  PatchedEnv patched(rec);
  patched.table().ReleaseStringUTFChars = &releaseUtfAndLook;
  patched.table().ReleaseStringChars = &releaseUtf16AndLook;

  const char* utf = env->GetStringUTFChars(s, nullptr);
  g_notesAtRelease.clear();
  trackerNotes().clear();
  cJBJNI::ReleaseStringUTFChars(patched.env(), s, utf, "l");
  EXPECT_EQ(g_notesAtRelease, (Notes{{TrackerNote::Untrack, utf, "abc"}}));

  const jchar* utf16 = env->GetStringChars(s, nullptr);
  g_notesAtRelease.clear();
  trackerNotes().clear();
  cJBJNI::ReleaseStringChars(patched.env(), s, utf16, "l");
  EXPECT_EQ(g_notesAtRelease, (Notes{{TrackerNote::Untrack, utf16, "ReleaseStringChars"}}));
  EXPECT_EQ(rec.names(), (Names{"ExceptionCheck", "ExceptionClear", "ExceptionCheck", "ExceptionClear"}));
}

// ---- lengths ------------------------------------------------------------------

TEST_F(StringsTest, LengthsCountUtf16UnitsAndModifiedUtf8Bytes) {
  struct Case {
    Units text;
    jsize units;
    jsize utfBytes;  // U+0000 is two bytes, a surrogate three
  } cases[] = {{u"", 0, 0},
               {u"abc", 3, 3},
               {u"\u00e9t\u00e9", 3, 5},
               {Units(1, u'\0'), 1, 2},
               {u"\U0001F600", 2, 6},
               {Units(700, u'x'), 700, 700}};
  for (const Case& c : cases) {
    jstring s = env->NewString(asJchars(c.text), static_cast<jsize>(c.text.size()));
    ASSERT_FALSE(env->ExceptionCheck());
    RecordingEnv rec(env);
    EXPECT_EQ(cJBJNI::GetStringLength(rec.env(), s), c.units);
    EXPECT_EQ(cJBJNI::GetStringUTFLength(rec.env(), s), c.utfBytes);
    EXPECT_EQ(rec.names(), (Names{"GetStringLength", "ExceptionCheck", "ExceptionClear",
                                  "GetStringUTFLength", "ExceptionCheck", "ExceptionClear"}));
    env->DeleteLocalRef(s);
  }
}

TEST_F(StringsTest, LengthOfANullStringIsRefusedWithoutAVmCallAndAPendingExceptionIsThrown) {
  struct Case {
    const char* name;
    jsize (*length)(JNIEnv*, jstring);
  } cases[] = {{"GetStringLength", &cJBJNI::GetStringLength},
               {"GetStringUTFLength", &cJBJNI::GetStringUTFLength}};
  jstring s = rawString("abc");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      RecordingEnv rec(env);
      try {
        c.length(rec.env(), nullptr);
        ADD_FAILURE() << "no exception";
      } catch (cJBExceptJNIFailure& e) {
        EXPECT_STREQ(e.getErrorMessage(), c.name);
      }
      EXPECT_TRUE(rec.calls().empty());
    }
    RecordingHandler handler(env);
    cJBJNI::registerExceptionHandler(&handler);
    RecordingEnv rec(env);
    rec.fail(c.name, Fail::Pending);
    try {
      c.length(rec.env(), s);
      ADD_FAILURE() << "no exception";
    } catch (cJBExceptJavaException& e) {
      EXPECT_STREQ(e.getErrorMessage(), c.name);
    }
    EXPECT_EQ(handler.classNames, Names{"java.lang.RuntimeException"});
    EXPECT_FALSE(env->ExceptionCheck());
    cJBJNI::registerExceptionHandler(nullptr);
  }
}

}  // namespace
