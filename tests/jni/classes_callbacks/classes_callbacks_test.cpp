#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../classes/thrown.h"
#include "jni/cJBJNI.h"
#include "jvm.h"
#include "recording_env.h"
#include "tracker_spy.h"

// FindClass's temporary name buffer as the client's memory callbacks see it.
// Callbacks cannot be removed once registered, so these tests have their own
// process.

namespace {

using zortest::Fail;
using zortest::RecordingEnv;
using zortest::thrown;
using Names = std::vector<std::string>;

// What a callback saw, and how many JNI calls the recording table had passed
// on at that moment.
struct Event {
  enum Kind { Allocate, Free } kind;
  int size;          // Allocate only
  char* pointer;     // the buffer handed out or given back
  std::string text;  // Free only: the buffer's contents when given back
  size_t vmCalls;
};

std::vector<Event> g_events;
RecordingEnv* g_recorder = nullptr;
int g_yieldNothing = 0;  // so many allocations from now on yield no buffer
int g_throwOnFree = 0;   // so many gives-back from now on throw (after freeing)

struct FreeFailed : std::runtime_error {
  FreeFailed() : std::runtime_error("free callback failed") {}
};

size_t vmCallsSoFar() { return g_recorder != nullptr ? g_recorder->calls().size() : 0; }

char* allocate(int size) {
  char* p = nullptr;
  if (g_yieldNothing > 0) {
    --g_yieldNothing;
  } else {
    p = static_cast<char*>(std::malloc(static_cast<size_t>(size)));
  }
  g_events.push_back({Event::Allocate, size, p, "", vmCallsSoFar()});
  return p;
}

void release(char* p) {
  g_events.push_back({Event::Free, 0, p, p != nullptr ? p : "<null>", vmCallsSoFar()});
  std::free(p);
  if (g_throwOnFree > 0) {
    --g_throwOnFree;
    throw FreeFailed();
  }
}

class FindClassBuffer : public zortest::JvmTest {
protected:
  void SetUp() override {
    zortest::JvmTest::SetUp();
    cJBJNI::registerAllocateMemoryCB(&allocate);
    cJBJNI::registerFreeMemoryCB(&release);
    g_events.clear();
    g_yieldNothing = 0;
    g_throwOnFree = 0;
    zortest::trackerNotes().clear();
    rec = std::make_unique<RecordingEnv>(env);
    g_recorder = rec.get();
  }
  void TearDown() override {
    g_recorder = nullptr;
    rec.reset();
    zortest::JvmTest::TearDown();
  }

  // The first two events: the name buffer obtained before any VM call, and
  // given back, holding the VM's form of the name, right after the VM's
  // FindClass (the first call) and before anything else.
  void expectNameBuffer(const char* name, const char* vmName) {
    ASSERT_GE(g_events.size(), 2u);
    const Event& obtained = g_events[0];
    const Event& givenBack = g_events[1];
    EXPECT_EQ(obtained.kind, Event::Allocate);
    EXPECT_EQ(obtained.size, static_cast<int>(std::strlen(name) + 1));
    EXPECT_EQ(obtained.vmCalls, 0u);
    EXPECT_EQ(givenBack.kind, Event::Free);
    EXPECT_EQ(givenBack.pointer, obtained.pointer);
    EXPECT_EQ(givenBack.text, vmName);
    EXPECT_EQ(givenBack.vmCalls, 1u);
    ASSERT_FALSE(rec->calls().empty());
    EXPECT_EQ(rec->calls()[0].name, "FindClass");
    EXPECT_EQ(rec->calls()[0].args[0], reinterpret_cast<std::uintptr_t>(obtained.pointer));
  }

  std::unique_ptr<RecordingEnv> rec;
};

TEST_F(FindClassBuffer, ComesFromTheCallbacksOnceAndHoldsTheSlashedName) {
  struct Case {
    const char* name;
    const char* vmName;
    int kind;
  } cases[] = {{"zortest.classes.Shape", "zortest/classes/Shape", cJBJNI::LOCAL_REF},
               {"zortest/classes/Shape", "zortest/classes/Shape", cJBJNI::LOCAL_REF},
               {"zortest.classes.Square", "zortest/classes/Square", cJBJNI::GLOBAL_REF},
               {"zortest.classes.Square", "zortest/classes/Square", cJBJNI::WEAKGLOBAL_REF}};
  for (const Case& c : cases) {
    g_events.clear();
    rec->clear();
    jclass found = cJBJNI::FindClass(rec->env(), c.name, c.kind, "x");
    ASSERT_NE(found, nullptr) << c.name;
    expectNameBuffer(c.name, c.vmName);
    EXPECT_EQ(g_events.size(), 2u) << c.name;
    if (c.kind == cJBJNI::GLOBAL_REF) env->DeleteGlobalRef(found);
    if (c.kind == cJBJNI::WEAKGLOBAL_REF) env->DeleteWeakGlobalRef(found);
  }
  // With callbacks the tracker is not told of the buffer (only of the classes).
  for (const zortest::TrackerNote& note : zortest::trackerNotes()) EXPECT_EQ(note.label, "x");
}

TEST_F(FindClassBuffer, IsGivenBackBeforeTheFailureLeaves) {
  const char* missing = "zortest.classes.Missing";
  EXPECT_EQ(thrown([&] { cJBJNI::FindClass(rec->env(), missing, cJBJNI::LOCAL_REF, "x"); }),
            "cJBExceptJavaException: FindClass");
  expectNameBuffer(missing, "zortest/classes/Missing");
  // Then only the exception's own message came and went.
  ASSERT_EQ(g_events.size(), 4u);
  EXPECT_EQ(g_events[2].size, static_cast<int>(sizeof "FindClass"));
  EXPECT_EQ(g_events[3].text, "FindClass");

  g_events.clear();
  rec->clear();
  cJBJNI::suspendExceptionChecking();
  EXPECT_EQ(thrown([&] { cJBJNI::FindClass(rec->env(), missing, cJBJNI::LOCAL_REF, "x"); }),
            "cJBExceptJNIFailure: FindClass");
  cJBJNI::resumeExceptionChecking();
  clearPending();
  expectNameBuffer(missing, "zortest/classes/Missing");
  EXPECT_EQ(g_events.size(), 4u);
}

TEST_F(FindClassBuffer, IsGivenBackWhenTheVmCallThrowsANativeException) {
  rec->fail("FindClass", Fail::Throw);
  EXPECT_THROW(cJBJNI::FindClass(rec->env(), "a.B", cJBJNI::LOCAL_REF, "x"), std::runtime_error);
  expectNameBuffer("a.B", "a/B");
  EXPECT_EQ(g_events.size(), 2u);
}

TEST_F(FindClassBuffer, AllocatorYieldingNothingIsRefusedWithoutAVmCall) {
  jobject someObject = rawFindClass("zortest/classes/Shape");
  struct Case {
    const char* what;
    void (*call)(JNIEnv*, jobject);
  } cases[] = {
      {"FindClass",
       [](JNIEnv* e, jobject) { cJBJNI::FindClass(e, "zortest.classes.Shape", 1, "x"); }},
      // IsInstanceOf by name fails in its FindClass step, with FindClass's refusal.
      {"IsInstanceOf",
       [](JNIEnv* e, jobject o) { cJBJNI::IsInstanceOf(e, o, "zortest.classes.Shape"); }},
  };
  for (const Case& c : cases) {
    g_events.clear();
    g_yieldNothing = 1;  // the name buffer only; the exception's message still gets one
    EXPECT_EQ(thrown([&] { c.call(rec->env(), someObject); }), "cJBExceptJNIFailure: FindClass")
        << c.what;
    EXPECT_TRUE(rec->calls().empty()) << c.what;
    // The name buffer that never came is not given back: the only free is the
    // message's.
    ASSERT_EQ(g_events.size(), 3u) << c.what;
    EXPECT_EQ(g_events[0].pointer, nullptr);
    EXPECT_EQ(g_events[0].size, static_cast<int>(sizeof "zortest.classes.Shape"));
    EXPECT_EQ(g_events[1].kind, Event::Allocate);
    EXPECT_EQ(g_events[2].kind, Event::Free);
    EXPECT_EQ(g_events[2].text, "FindClass");
  }
}

TEST_F(FindClassBuffer, NullNameObtainsNoBuffer) {
  EXPECT_EQ(thrown([&] { cJBJNI::FindClass(rec->env(), nullptr, 1, "x"); }),
            "cJBExceptJNIFailure: FindClass");
  EXPECT_EQ(thrown([&] {
              cJBJNI::IsInstanceOf(rec->env(), nullptr, static_cast<const char*>(nullptr));
            }),
            "cJBExceptJNIFailure: IsInstanceOf");
  EXPECT_TRUE(rec->calls().empty());
  // Only the two exception messages came and went.
  ASSERT_EQ(g_events.size(), 4u);
  EXPECT_EQ(g_events[0].size, static_cast<int>(sizeof "FindClass"));
  EXPECT_EQ(g_events[1].text, "FindClass");
  EXPECT_EQ(g_events[2].size, static_cast<int>(sizeof "IsInstanceOf"));
  EXPECT_EQ(g_events[3].text, "IsInstanceOf");
}

// A free callback that throws while the VM's class-not-found error is
// pending: its exception leaves FindClass, and no Java exception stays
// pending behind it (further JNI calls would be illegal), nor the VM's answer.
TEST_F(FindClassBuffer, ThrowingGiveBackLeavesNoJavaExceptionPending) {
  struct Case {
    const char* name;
    const char* vmName;
    Names calls;  // the class found is given up too
  } cases[] = {{"zortest.classes.Missing", "zortest/classes/Missing", {"FindClass", "ExceptionClear"}},
               {"zortest.classes.Shape", "zortest/classes/Shape",
                {"FindClass", "DeleteLocalRef", "ExceptionClear"}}};
  for (const auto& [name, vmName, calls] : cases) {
    g_events.clear();
    rec->clear();
    g_throwOnFree = 1;
    EXPECT_THROW(cJBJNI::FindClass(rec->env(), name, cJBJNI::LOCAL_REF, "x"), FreeFailed)
        << name;
    EXPECT_FALSE(env->ExceptionCheck()) << name;
    clearPending();
    expectNameBuffer(name, vmName);
    EXPECT_EQ(g_events.size(), 2u) << name;  // no exception of the library was built
    EXPECT_EQ(rec->names(), calls) << name;
  }
}

// An exception whose message cannot be given back is still destroyed
// quietly, also while another exception is on its way out.
TEST_F(FindClassBuffer, ExceptionDestructorLetsNoCallbackExceptionOut) {
  g_events.clear();
  {
    cJBExceptJNIFailure failure("%s", "message");
    g_throwOnFree = 1;
  }
  ASSERT_EQ(g_events.size(), 2u);
  EXPECT_EQ(g_events[1].text, "message");
  EXPECT_EQ(g_throwOnFree, 0);

  g_events.clear();
  try {
    cJBExceptJavaException outer("%s", "outer");
    g_throwOnFree = 1;
    throw std::logic_error("unwinding");
  } catch (std::logic_error&) {
  }
  ASSERT_EQ(g_events.size(), 2u);
  EXPECT_EQ(g_events[1].text, "outer");
}

}  // namespace
