#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "capture_logger.h"
#include "jni/cJBJNI.h"
#include "jni/detail/wrapper_steps.h"
#include "jvm.h"
#include "recording_env.h"
#include "tracker_spy.h"

namespace {

using zor_ebutil_detail::WrapperSteps;
using zortest::CaptureLogger;
using zortest::Fail;
using zortest::number;
using zortest::RecordingEnv;
using zortest::TrackerNote;
using zortest::trackerNotes;
using Names = std::vector<std::string>;
using Notes = std::vector<TrackerNote>;

TrackerNote track(const void* p, const char* label) { return {TrackerNote::Track, p, label}; }
TrackerNote untrack(const void* p, const char* label) { return {TrackerNote::Untrack, p, label}; }

// The global and the weak global flavour of the operations, for tests that
// hold for both.
struct Flavour {
  const char* what;  // as the reports name it
  const char* create;
  const char* remove;
  jobjectRefType type;
  jobject (*newRef)(JNIEnv*, jobject, const char*);
  void (*deleteRef)(JNIEnv*, jobject, const char*);
  void (*setSlot)(JNIEnv*, jobject*, jobject, const char*);
  void (*clearSlot)(JNIEnv*, jobject*, const char*);
  const char* setName;
  int kind;
};

const Flavour kFlavours[] = {
    {"GlobalRef", "NewGlobalRef", "DeleteGlobalRef", JNIGlobalRefType, &cJBJNI::NewGlobalRef,
     &cJBJNI::DeleteGlobalRef, &cJBJNI::setGlobalReference, &cJBJNI::deleteGlobalReference,
     "setGlobalReference", cJBJNI::GLOBAL_REF},
    {"WeakGlobalRef", "NewWeakGlobalRef", "DeleteWeakGlobalRef", JNIWeakGlobalRefType,
     &cJBJNI::NewWeakGlobalRef, &cJBJNI::DeleteWeakGlobalRef, &cJBJNI::setWeakGlobalReference,
     &cJBJNI::deleteWeakGlobalReference, "setWeakGlobalReference", cJBJNI::WEAKGLOBAL_REF},
};

// A label or operation name as the reports show it.
struct ShownName {
  const char* given;
  const char* shown;
};
const ShownName kShownNames[] = {{"myName", "myName"}, {nullptr, "<null>"}};

class ReferencesTest : public zortest::JvmTest {
protected:
  void SetUp() override {
    zortest::JvmTest::SetUp();
    object = env->NewStringUTF("referent");
    trackerNotes().clear();
  }

  jobject rawNew(const Flavour& f, jobject ref) {
    return f.type == JNIGlobalRefType ? env->NewGlobalRef(ref) : env->NewWeakGlobalRef(ref);
  }
  void rawDelete(const Flavour& f, jobject ref) {
    if (f.type == JNIGlobalRefType) env->DeleteGlobalRef(ref);
    else env->DeleteWeakGlobalRef(ref);
  }

  jobject object = nullptr;  // a local reference to a live object
};

TEST_F(ReferencesTest, NullReferencesMakeNoVmCallAndNoReport) {
  struct Case {
    const char* operation;
    std::function<void(JNIEnv*)> run;
    Notes notes;
  } cases[] = {
      {"DeleteLocalRef", [](JNIEnv* e) { cJBJNI::DeleteLocalRef(e, nullptr, "l"); }, {}},
      {"DeleteGlobalRef", [](JNIEnv* e) { cJBJNI::DeleteGlobalRef(e, nullptr, "l"); }, {}},
      {"DeleteWeakGlobalRef", [](JNIEnv* e) { cJBJNI::DeleteWeakGlobalRef(e, nullptr, "l"); }, {}},
      {"NewGlobalRef",
       [](JNIEnv* e) { EXPECT_EQ(cJBJNI::NewGlobalRef(e, nullptr, "l"), nullptr); },
       {track(nullptr, "l")}},
      {"NewWeakGlobalRef",
       [](JNIEnv* e) { EXPECT_EQ(cJBJNI::NewWeakGlobalRef(e, nullptr, "l"), nullptr); },
       {track(nullptr, "l")}},
      {"copyReferenceToWeakReference",
       [](JNIEnv* e) { EXPECT_EQ(cJBJNI::copyReferenceToWeakReference(e, nullptr, "l"), nullptr); },
       {}},
      {"deleteGlobalReference",
       [](JNIEnv* e) {
         jobject slot = nullptr;
         cJBJNI::deleteGlobalReference(e, &slot, "l");
         EXPECT_EQ(slot, nullptr);
       },
       {}},
      {"deleteWeakGlobalReference",
       [](JNIEnv* e) {
         jobject slot = nullptr;
         cJBJNI::deleteWeakGlobalReference(e, &slot, "l");
         EXPECT_EQ(slot, nullptr);
       },
       {}},
  };
  for (const Case& c : cases) {
    trackerNotes().clear();
    CaptureLogger log;
    RecordingEnv rec(env);
    c.run(rec.env());
    EXPECT_TRUE(rec.calls().empty()) << c.operation;
    EXPECT_EQ(trackerNotes(), c.notes) << c.operation;
    EXPECT_TRUE(log.lines().empty()) << c.operation;
  }
  for (int kind : {0, 1, 2, 3, 4, 99}) {
    trackerNotes().clear();
    CaptureLogger log;
    RecordingEnv rec(env);
    EXPECT_EQ(WrapperSteps::convert(rec.env(), nullptr, kind, "l", "Op"), nullptr) << kind;
    EXPECT_TRUE(rec.calls().empty()) << kind;
    EXPECT_TRUE(trackerNotes().empty()) << kind;
    EXPECT_TRUE(log.lines().empty()) << kind;
  }
}

TEST_F(ReferencesTest, DeletionsWithdrawTheNoteAndCallTheVm) {
  struct Case {
    const char* vmFunction;
    void (*remove)(JNIEnv*, jobject, const char*);
    jobject ref;
  } cases[] = {{"DeleteLocalRef", &cJBJNI::DeleteLocalRef, env->NewLocalRef(object)},
               {"DeleteGlobalRef", &cJBJNI::DeleteGlobalRef, env->NewGlobalRef(object)},
               {"DeleteWeakGlobalRef", &cJBJNI::DeleteWeakGlobalRef, env->NewWeakGlobalRef(object)}};
  for (const Case& c : cases) {
    trackerNotes().clear();
    RecordingEnv rec(env);
    c.remove(rec.env(), c.ref, "gone");
    EXPECT_EQ(rec.names(), Names{c.vmFunction});
    EXPECT_EQ(rec.calls()[0].args, std::vector<std::uintptr_t>{number(c.ref)});
    EXPECT_EQ(trackerNotes(), Notes{untrack(c.ref, "gone")});
  }
}

TEST_F(ReferencesTest, CreationsReturnTheVmsReferenceAndNoteIt) {
  for (const Flavour& f : kFlavours) {
    trackerNotes().clear();
    RecordingEnv rec(env);
    jobject made = f.newRef(rec.env(), object, "made");
    ASSERT_NE(made, nullptr) << f.create;
    EXPECT_EQ(env->GetObjectRefType(made), f.type);
    EXPECT_TRUE(env->IsSameObject(made, object));
    EXPECT_EQ(rec.names(), Names{f.create});
    EXPECT_EQ(trackerNotes(), Notes{track(made, "made")});
    rawDelete(f, made);
  }
}

TEST_F(ReferencesTest, CreationTheVmRefusesIsNullWithoutAReport) {
  for (const Flavour& f : kFlavours) {
    trackerNotes().clear();
    CaptureLogger log;
    RecordingEnv rec(env);
    rec.fail(f.create, Fail::Null);
    EXPECT_EQ(f.newRef(rec.env(), object, "made"), nullptr) << f.create;
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(trackerNotes(), Notes{track(nullptr, "made")});
  }
}

TEST_F(ReferencesTest, FillingASlotOverwritesWhatItHeld) {
  for (const Flavour& f : kFlavours) {
    jobject previous = rawNew(f, object);
    jobject slot = previous;
    {
      RecordingEnv rec(env);
      f.setSlot(rec.env(), &slot, object, "slot");
      EXPECT_EQ(rec.names(), Names{f.create}) << "the previous reference is not deleted";
    }
    ASSERT_NE(slot, nullptr);
    EXPECT_NE(slot, previous);
    EXPECT_EQ(env->GetObjectRefType(slot), f.type);
    EXPECT_TRUE(env->IsSameObject(slot, object));
    rawDelete(f, slot);

    // A null reference empties the slot, and again what it held stays alive.
    slot = previous;
    RecordingEnv rec(env);
    f.setSlot(rec.env(), &slot, nullptr, "slot");
    EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(rec.calls().empty());
    EXPECT_EQ(env->GetObjectRefType(previous), f.type);
    rawDelete(f, previous);
  }
}

TEST_F(ReferencesTest, SlotThatCannotBeFilledIsNullAfterAReport) {
  for (const Flavour& f : kFlavours) {
    CaptureLogger log;
    RecordingEnv rec(env);
    rec.fail(f.create, Fail::Null);
    jobject slot = object;
    f.setSlot(rec.env(), &slot, object, "slot");
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(log.lines(),
              Names{std::string("ERR -cJBJNI::") + f.setName + " error creating " + f.what + "\n"});
  }
}

TEST_F(ReferencesTest, ClearingASlotDeletesItsReference) {
  for (const Flavour& f : kFlavours) {
    jobject held = rawNew(f, object);
    jobject slot = held;
    trackerNotes().clear();
    RecordingEnv rec(env);
    f.clearSlot(rec.env(), &slot, "slot");
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(rec.names(), Names{f.remove});
    EXPECT_EQ(rec.calls()[0].args[0], number(held));
    EXPECT_EQ(trackerNotes(), Notes{untrack(held, "slot")});
  }
}

TEST_F(ReferencesTest, WeakCopyLeavesItsInputAlive) {
  RecordingEnv rec(env);
  jobject weak = cJBJNI::copyReferenceToWeakReference(rec.env(), object, "copy");
  ASSERT_NE(weak, nullptr);
  EXPECT_EQ(rec.names(), Names{"NewWeakGlobalRef"});
  EXPECT_EQ(env->GetObjectRefType(weak), JNIWeakGlobalRefType);
  EXPECT_EQ(env->GetObjectRefType(object), JNILocalRefType);
  EXPECT_TRUE(env->IsSameObject(weak, object));
  EXPECT_EQ(javaString(static_cast<jstring>(object)), "referent");
  EXPECT_EQ(trackerNotes(), Notes{track(weak, "copy")});
  env->DeleteWeakGlobalRef(weak);
}

TEST_F(ReferencesTest, WeakCopyThatCannotBeMadeReportsTwiceInOrder) {
  for (const ShownName& c : kShownNames) {
    CaptureLogger log;
    RecordingEnv rec(env);
    rec.fail("NewWeakGlobalRef", Fail::Null);
    EXPECT_EQ(cJBJNI::copyReferenceToWeakReference(rec.env(), object, c.given), nullptr);
    EXPECT_EQ(log.lines(), (Names{"ERR -cJBJNI::setWeakGlobalReference error creating WeakGlobalRef\n",
                                  std::string("ERR ") + c.shown + ": error creating WeakGlobalRef\n"}));
    EXPECT_EQ(rec.names(), Names{"NewWeakGlobalRef"});
  }
  EXPECT_EQ(env->GetObjectRefType(object), JNILocalRefType);
}

// ---- conversion to the kind a caller asked for ------------------------------

TEST_F(ReferencesTest, ConversionKeepsTheLocalReferenceForOtherKinds) {
  for (int kind : {cJBJNI::LOCAL_REF, cJBJNI::STRING_REF, cJBJNI::ARRAY_REF, cJBJNI::MEMORY_REF,
                   cJBJNI::CLIENT_REF, 0, -1, 99}) {
    trackerNotes().clear();
    RecordingEnv rec(env);
    EXPECT_EQ(WrapperSteps::convert(rec.env(), object, kind, "conv", "Op"), object) << kind;
    EXPECT_TRUE(rec.calls().empty()) << kind;
    EXPECT_EQ(trackerNotes(), Notes{track(object, "conv")}) << kind;
  }
}

TEST_F(ReferencesTest, ConversionToGlobalOrWeakReplacesTheLocalReference) {
  for (const Flavour& f : kFlavours) {
    jobject local = env->NewLocalRef(object);
    trackerNotes().clear();
    CaptureLogger log;
    RecordingEnv rec(env);
    jobject converted = WrapperSteps::convert(rec.env(), local, f.kind, "conv", "Op");
    ASSERT_NE(converted, nullptr) << f.create;
    EXPECT_EQ(rec.names(), (Names{f.create, "DeleteLocalRef"}));
    EXPECT_EQ(rec.calls()[0].args[0], number(local));
    EXPECT_EQ(rec.calls()[1].args[0], number(local));
    EXPECT_EQ(env->GetObjectRefType(converted), f.type);
    EXPECT_TRUE(env->IsSameObject(converted, object));
    EXPECT_EQ(trackerNotes(),
              (Notes{track(local, "conv"), track(converted, "conv"), untrack(local, "conv")}));
    EXPECT_TRUE(log.lines().empty());
    rawDelete(f, converted);
  }
}

TEST_F(ReferencesTest, FailedConversionDeletesTheLocalReferenceAfterTwoReports) {
  for (const Flavour& f : kFlavours) {
    for (const ShownName& c : kShownNames) {
      jobject local = env->NewLocalRef(object);
      CaptureLogger log;
      RecordingEnv rec(env);
      rec.fail(f.create, Fail::Null);
      EXPECT_EQ(WrapperSteps::convert(rec.env(), local, f.kind, "conv", c.given), nullptr);
      EXPECT_EQ(rec.names(), (Names{f.create, "DeleteLocalRef"}));
      EXPECT_EQ(rec.calls()[1].args[0], number(local));
      EXPECT_EQ(log.lines(),
                (Names{std::string("ERR -cJBJNI::") + f.setName + " error creating " + f.what + "\n",
                       std::string("ERR ") + c.shown + ": error creating " + f.what + "\n"}));
    }
  }
}

TEST_F(ReferencesTest, ExceptionRaisedByTheVmStaysPending) {
  for (const Flavour& f : kFlavours) {
    jobject local = env->NewLocalRef(object);
    RecordingEnv rec(env);
    rec.fail(f.create, Fail::Pending);
    EXPECT_EQ(WrapperSteps::convert(rec.env(), local, f.kind, "conv", "Op"), nullptr);
    EXPECT_EQ(rec.names(), (Names{f.create, "DeleteLocalRef"}));
    EXPECT_EQ(pendingClassName(), "java.lang.RuntimeException");
    clearPending();
  }
}

TEST_F(ReferencesTest, DefaultEnvironmentIsUsedThroughout) {
  RecordingEnv rec(env);
  cJBJNI::init(rec.env());
  jobject slot = nullptr;
  cJBJNI::setGlobalReference(nullptr, &slot, object, "d");
  cJBJNI::deleteGlobalReference(nullptr, &slot, "d");
  jobject weak = cJBJNI::copyReferenceToWeakReference(nullptr, object, "d");
  cJBJNI::DeleteWeakGlobalRef(nullptr, weak, "d");
  jobject global = WrapperSteps::convert(nullptr, env->NewLocalRef(object), cJBJNI::GLOBAL_REF, "d", "Op");
  cJBJNI::DeleteGlobalRef(nullptr, global, "d");
  EXPECT_EQ(rec.names(), (Names{"NewGlobalRef", "DeleteGlobalRef", "NewWeakGlobalRef",
                                "DeleteWeakGlobalRef", "NewGlobalRef", "DeleteLocalRef",
                                "DeleteGlobalRef"}));
}

}  // namespace
