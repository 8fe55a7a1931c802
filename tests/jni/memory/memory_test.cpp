#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "capture_logger.h"
#include "errors/cJBExcept.h"
#include "jni/cJBJNI.h"
#include "tracker_spy.h"

namespace {

using zortest::TrackerNote;
using zortest::trackerNotes;

// ---- without callbacks: the global operator new and delete, with notes ----

TEST(DefaultAllocator, NotesEveryBlockUnderAllocateAndFree) {
  trackerNotes().clear();
  char* p = cJBJNI::allocateMemory(16);
  ASSERT_NE(p, nullptr);
  std::memset(p, 'x', 16);  // the whole block is usable (ASan would see an overflow)
  cJBJNI::freeMemory(p);
  cJBJNI::freeMemory(nullptr);
  EXPECT_EQ(trackerNotes(), (std::vector<TrackerNote>{{TrackerNote::Track, p, "allocate"},
                                                      {TrackerNote::Untrack, p, "free"},
                                                      {TrackerNote::Untrack, nullptr, "free"}}));
}

TEST(DefaultAllocator, ClientNotesCleanupAndExceptionMessages) {
  trackerNotes().clear();
  int object = 0;
  cJBJNI::trackClientReference(&object, "mine");
  cJBJNI::untrackClientReference(&object, nullptr);
  cJBJNI::cleanup();
  ASSERT_EQ(trackerNotes().size(), 3u);
  EXPECT_EQ(trackerNotes()[0], (TrackerNote{TrackerNote::Track, &object, "mine"}));
  EXPECT_EQ(trackerNotes()[1], (TrackerNote{TrackerNote::Untrack, &object, "<null>"}));
  EXPECT_EQ(trackerNotes()[2].op, TrackerNote::Reset);

  trackerNotes().clear();
  const void* message = nullptr;
  {
    cJBExceptJNIFailure e("FindClass");
    message = e.getErrorMessage();
  }
  EXPECT_EQ(trackerNotes(), (std::vector<TrackerNote>{{TrackerNote::Track, message, "allocate"},
                                                      {TrackerNote::Untrack, message, "free"}}));
}

// ---- with callbacks (registered from here on, for the rest of the process) ----

struct Calls {
  std::vector<int> sizes;
  std::vector<char*> allocated;
  std::vector<char*> freed;
  bool yieldNothing = false;
  bool throwOnce = false;
  bool freeThrowsOnce = false;  // the next free records its block, keeps it and throws
};
Calls g_calls;

char* countingAllocate(int size) {
  g_calls.sizes.push_back(size);
  if (g_calls.yieldNothing) return nullptr;
  if (g_calls.throwOnce) {
    g_calls.throwOnce = false;
    throw std::bad_alloc();
  }
  char* p = static_cast<char*>(std::malloc(static_cast<size_t>(size)));
  g_calls.allocated.push_back(p);
  return p;
}

void countingFree(char* p) {
  g_calls.freed.push_back(p);
  if (g_calls.freeThrowsOnce) {
    g_calls.freeThrowsOnce = false;
    throw std::runtime_error("free failed");
  }
  std::free(p);
}

char* otherAllocate(int) { return nullptr; }

TEST(Callbacks, BufferFromBeforeRegistrationGoesToTheNewFreeCallback) {
  char* early = cJBJNI::allocateMemory(8);  // from operator new, before any callback
  // freeMemory goes by what is registered now. This callback only records, so
  // the buffer is given back to operator delete here.
  g_calls.freed.clear();
  void (*keep)(char*) = [](char* p) { g_calls.freed.push_back(p); };
  cJBJNI::registerFreeMemoryCB(keep);
  cJBJNI::registerFreeMemoryCB(nullptr);  // ignored: `keep` stays registered
  cJBJNI::freeMemory(early);
  EXPECT_EQ(g_calls.freed, std::vector<char*>{early});
  ::operator delete(early);
  cJBJNI::registerFreeMemoryCB(&countingFree);
}

TEST(Callbacks, AllocationReturnsExactlyTheCallbackResultWithoutNotes) {
  cJBJNI::registerAllocateMemoryCB(&countingAllocate);
  cJBJNI::registerAllocateMemoryCB(nullptr);  // ignored
  g_calls = Calls{};
  trackerNotes().clear();
  char* p = cJBJNI::allocateMemory(40);
  ASSERT_EQ(g_calls.allocated.size(), 1u);
  EXPECT_EQ(p, g_calls.allocated[0]);
  EXPECT_EQ(g_calls.sizes, std::vector<int>{40});
  cJBJNI::freeMemory(p);
  cJBJNI::freeMemory(nullptr);
  EXPECT_EQ(g_calls.freed, (std::vector<char*>{p, nullptr}));
  EXPECT_TRUE(trackerNotes().empty());
}

TEST(Callbacks, ReplacedCallbackIsTheOneUsed) {
  cJBJNI::registerAllocateMemoryCB(&otherAllocate);
  g_calls = Calls{};
  EXPECT_EQ(cJBJNI::allocateMemory(4), nullptr);
  EXPECT_TRUE(g_calls.sizes.empty());
  cJBJNI::registerAllocateMemoryCB(&countingAllocate);
}

TEST(Callbacks, ExceptionMessageComesAndGoesThroughTheCallbacksOnce) {
  g_calls = Calls{};
  {
    cJBExceptJNIFailure e("GetObjectClass");
    EXPECT_EQ(g_calls.sizes, std::vector<int>{static_cast<int>(sizeof "GetObjectClass")});
    EXPECT_TRUE(g_calls.freed.empty());
  }
  ASSERT_EQ(g_calls.allocated.size(), 1u);
  EXPECT_EQ(g_calls.freed, g_calls.allocated);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcatch-value"  // the copy made by a catch by value is the point
TEST(Callbacks, EveryCopyOfAThrownExceptionOwnsAndReturnsItsBuffer) {
  g_calls = Calls{};
  try {
    try {
      throw cJBExceptJavaException("CallIntMethodA");
    } catch (cJBExceptJavaException byValue) {  // a copy
      EXPECT_STREQ(byValue.getErrorMessage(), "CallIntMethodA");
      throw;
    }
  } catch (cJBExcept& byReference) {
    EXPECT_STREQ(byReference.getErrorMessage(), "CallIntMethodA");
  }
  EXPECT_EQ(g_calls.allocated.size(), 2u);
  EXPECT_NE(g_calls.allocated[0], g_calls.allocated[1]);
  std::vector<char*> freed = g_calls.freed;
  std::vector<char*> allocated = g_calls.allocated;
  std::sort(freed.begin(), freed.end());
  std::sort(allocated.begin(), allocated.end());
  EXPECT_EQ(freed, allocated);  // each buffer exactly once
}
#pragma GCC diagnostic pop

TEST(Callbacks, AllocatorYieldingNothingLeavesTheMessageNull) {
  zortest::CaptureLogger log;
  g_calls = Calls{};
  g_calls.yieldNothing = true;
  {
    cJBExceptJNIFailure e("NewObjectA");
    EXPECT_EQ(e.getErrorMessage(), nullptr);
    cJBExceptJNIFailure copy(e);
    EXPECT_EQ(copy.getErrorMessage(), nullptr);
  }
  g_calls.yieldNothing = false;
  EXPECT_EQ(log.lines(), std::vector<std::string>{"EXCEPTION cJBExceptJNIFailure : <null>\n"});
}

// Every buffer the callbacks handed out came back exactly once.
void expectEachBufferFreedOnce() {
  std::vector<char*> freed = g_calls.freed;
  std::vector<char*> allocated = g_calls.allocated;
  std::sort(freed.begin(), freed.end());
  std::sort(allocated.begin(), allocated.end());
  EXPECT_EQ(freed, allocated);
}

TEST(Callbacks, FailedCopyInAnAssignmentLeavesNothingToFreeTwice) {
  g_calls = Calls{};
  {
    cJBExceptJNIFailure source("GetObjectClass");
    cJBExceptJNIFailure target("NewObjectA");
    g_calls.throwOnce = true;
    EXPECT_THROW(target = source, std::bad_alloc);
    EXPECT_EQ(target.getErrorMessage(), nullptr);
  }
  expectEachBufferFreedOnce();
}

// A client class deriving from a subclass builds the virtual base itself,
// with a message of its own; the subclass's message replaces it.
struct BuildsItsOwnBase : cJBExceptJNIFailure {
  BuildsItsOwnBase() : cJBExcept("outer"), cJBExceptJNIFailure("inner") {}
};

TEST(Callbacks, MessageFormattedOverAnotherOneGivesTheFirstBack) {
  g_calls = Calls{};
  {
    BuildsItsOwnBase e;
    EXPECT_STREQ(e.getErrorMessage(), "inner");
  }
  EXPECT_EQ(g_calls.allocated.size(), 2u);
  expectEachBufferFreedOnce();
}

// A free callback that throws while an old message is replaced: the object
// has forgotten that message already, so its destructor does not free it
// again. The block the callback kept is freed here once.
TEST(Callbacks, AFreeThatThrowsWhileReplacingAMessageLeavesNothingToFreeTwice) {
  struct Case {
    const char* name;
    void (*replace)();
  } cases[] = {
      {"operator=",
       [] {
         cJBExceptJNIFailure source("GetObjectClass");
         cJBExceptJNIFailure target("NewObjectA");
         g_calls.freeThrowsOnce = true;
         EXPECT_THROW(target = source, std::runtime_error);
         EXPECT_EQ(target.getErrorMessage(), nullptr);
       }},
      {"a second message",
       [] {
         g_calls.freeThrowsOnce = false;
         struct ThrowsInItsOwnBase : cJBExceptJNIFailure {
           ThrowsInItsOwnBase() : cJBExcept("outer"), cJBExceptJNIFailure(arm("inner")) {}
           static const char* arm(const char* text) {
             g_calls.freeThrowsOnce = true;
             return text;
           }
         };
         EXPECT_THROW(ThrowsInItsOwnBase{}, std::runtime_error);
       }},
  };
  for (const Case& c : cases) {
    zortest::CaptureLogger log;
    g_calls = Calls{};
    c.replace();
    ASSERT_FALSE(g_calls.freed.empty()) << c.name;
    char* kept = g_calls.freed.front();
    EXPECT_EQ(std::count(g_calls.freed.begin(), g_calls.freed.end(), kept), 1) << c.name;
    if (std::count(g_calls.freed.begin(), g_calls.freed.end(), kept) == 1) std::free(kept);
    expectEachBufferFreedOnce();
  }
}

}  // namespace
