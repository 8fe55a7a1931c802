// Text answers in memory from the client's allocation callback. Callbacks
// stay registered for the rest of the process, so these tests have a binary
// of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "jvm.h"
#include "recording_env.h"
#include "refl_support.h"
#include "tracker_spy.h"

namespace {

using zortest::RecordingEnv;
using zortest::TrackerNote;
using zortest::trackerNotes;
using Names = std::vector<std::string>;

struct Allocations {
  std::vector<int> sizes;
  std::vector<char*> given;
  std::vector<char*> freed;
  bool yieldNothing = false;
};
Allocations g_allocations;

char* allocate(int size) {
  g_allocations.sizes.push_back(size);
  char* p = g_allocations.yieldNothing ? nullptr : static_cast<char*>(std::malloc(static_cast<size_t>(size)));
  g_allocations.given.push_back(p);
  return p;
}

void release(char* p) {
  g_allocations.freed.push_back(p);
  std::free(p);
}

struct TextQuery {
  const char* query;
  std::function<char*(JNIEnv*)> run;
  const char* answer;  // null: the helper has none
};

class MemoryCallbackTest : public zortest::ReflTest {
protected:
  void SetUp() override {
    cJBJNI::registerAllocateMemoryCB(&allocate);
    cJBJNI::registerFreeMemoryCB(&release);
    ReflTest::SetUp();
    ASSERT_NE(bind(), nullptr);
    dog = rawFindClass("zortest/reflfix/Dog");
    ints = staticObject("zortest/reflfix/Samples", "ints2");
    g_allocations = Allocations{};
  }
  void TearDown() override {
    g_allocations.yieldNothing = false;
    ReflTest::TearDown();
  }

  std::vector<TextQuery> textQueries() {
    return {
        {"getMethodSignature", [this](JNIEnv* e) { return cJBReflUtil::getMethodSignature(e, dog, "feed", "(S)"); },
         "(I)V"},
        {"getMethodReturnType",
         [this](JNIEnv* e) { return cJBReflUtil::getMethodReturnType(e, dog, "create", nullptr); },
         "Lzortest/reflfix/Dog;"},
        {"getMethodNameUniqueMatch", [this](JNIEnv* e) { return cJBReflUtil::getMethodNameUniqueMatch(e, dog, "BARK"); },
         "bark"},
        {"isObjectPrimitiveArray", [this](JNIEnv* e) { return cJBReflUtil::isObjectPrimitiveArray(e, ints); }, "I"},
        {"getCtorSignature",
         [](JNIEnv* e) { return cJBReflUtil::getCtorSignature(e, "zortest.reflfix.Dog", "(Ljava/lang/String;I)"); },
         "(Ljava/lang/String;I)V"},
        {"getObjectClassName", [this](JNIEnv* e) { return cJBReflUtil::getObjectClassName(e, ints); }, "[[I"},
        {"getFieldType", [this](JNIEnv* e) { return cJBReflUtil::getFieldType(e, dog, "cube", nullptr); }, "[[[D"},
        {"getFieldType with a type", [this](JNIEnv* e) { return cJBReflUtil::getFieldType(e, dog, "count", "B"); }, "I"},
        {"getFieldNameUniqueMatch", [this](JNIEnv* e) { return cJBReflUtil::getFieldNameUniqueMatch(e, dog, "SCORES"); },
         "scores"},
        {"getMethodSignature without an answer",
         [this](JNIEnv* e) { return cJBReflUtil::getMethodSignature(e, dog, "feed", nullptr); }, nullptr},
        {"getObjectClassName of null", [](JNIEnv* e) { return cJBReflUtil::getObjectClassName(e, nullptr); }, nullptr},
        {"isObjectPrimitiveArray of an object", [this](JNIEnv* e) { return cJBReflUtil::isObjectPrimitiveArray(e, dog); },
         nullptr},
    };
  }

  jclass dog = nullptr;
  jobject ints = nullptr;
};

TEST_F(MemoryCallbackTest, EachAnswerTakesOneBufferOfItsLengthPlusOneFromTheCallback) {
  for (const TextQuery& q : textQueries()) {
    SCOPED_TRACE(q.query);
    g_allocations = Allocations{};
    char* answer = q.run(env);
    if (q.answer == nullptr) {
      EXPECT_EQ(answer, nullptr);
      EXPECT_TRUE(g_allocations.sizes.empty());
      continue;
    }
    ASSERT_NE(answer, nullptr);
    EXPECT_STREQ(answer, q.answer);
    EXPECT_EQ(g_allocations.sizes, std::vector<int>{static_cast<int>(std::strlen(q.answer)) + 1});
    EXPECT_EQ(g_allocations.given, std::vector<char*>{answer});
    cJBJNI::freeMemory(answer);
    EXPECT_EQ(g_allocations.freed, std::vector<char*>{answer});
  }
}

// A member's three strings come from the callback, each of its length plus
// one, and go back through it when the member is destroyed; no answer takes
// none; a buffer the callback does not give leaves the member empty, with
// what it did give back.
TEST_F(MemoryCallbackTest, AMembersStringsComeFromTheCallbackAndGoBackWithIt) {
  const cJBReflFlags flags = cJBReflFlags::CHECK_SUPERCLASSES | cJBReflFlags::DATA_PROMOTION_MATCH;
  {
    cJBReflMember member = cJBReflUtil::getMethodMember(env, dog, "FEED", "(S)", flags);
    ASSERT_TRUE(member);
    EXPECT_EQ(g_allocations.sizes, (std::vector<int>{5, 5, 23}));  // "feed", "(I)V", "zortest.reflfix.Animal"
    EXPECT_EQ(g_allocations.given,
              (std::vector<char*>{const_cast<char*>(member.name()), const_cast<char*>(member.descriptor()),
                                  const_cast<char*>(member.declaringClass())}));
    EXPECT_TRUE(g_allocations.freed.empty());
  }
  std::vector<char*> freed = g_allocations.freed;
  std::sort(freed.begin(), freed.end());
  std::vector<char*> given = g_allocations.given;
  std::sort(given.begin(), given.end());
  EXPECT_EQ(freed, given);

  g_allocations = Allocations{};
  EXPECT_FALSE(cJBReflUtil::getMethodMember(env, dog, "feed", nullptr, flags));
  EXPECT_TRUE(g_allocations.sizes.empty());

  g_allocations = Allocations{};
  g_allocations.yieldNothing = true;
  EXPECT_FALSE(cJBReflUtil::getFieldMember(env, dog, "cube", nullptr, flags));
  EXPECT_EQ(g_allocations.sizes, std::vector<int>{5});
  EXPECT_TRUE(g_allocations.freed.empty());  // the callback gave nothing to give back
}

// A callback that gives no buffer: the query answers null instead of copying
// into nothing, after the characters went back and the references were
// deleted.
TEST_F(MemoryCallbackTest, NoBufferFromTheCallbackGivesNullAndGivesEverythingBack) {
  g_allocations.yieldNothing = true;
  for (const TextQuery& q : textQueries()) {
    if (q.answer == nullptr) continue;
    SCOPED_TRACE(q.query);
    g_allocations.sizes.clear();
    trackerNotes().clear();
    RecordingEnv rec(env);
    EXPECT_EQ(q.run(rec.env()), nullptr);
    EXPECT_EQ(g_allocations.sizes, std::vector<int>{static_cast<int>(std::strlen(q.answer)) + 1});

    // After the call: the characters released, then every local reference deleted.
    Names seen;
    bool afterCall = false;
    for (const std::string& name : rec.names()) {
      if (name == "CallStaticObjectMethodV") afterCall = true;
      if (afterCall && (name == "GetStringUTFChars" || name == "ReleaseStringUTFChars" || name == "DeleteLocalRef")) {
        seen.push_back(name);
      }
    }
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(Names(seen.begin(), seen.begin() + 3),
              (Names{"GetStringUTFChars", "ReleaseStringUTFChars", "DeleteLocalRef"}));
    std::map<const void*, int> balance;
    for (const TrackerNote& note : trackerNotes()) balance[note.pointer] += note.op == TrackerNote::Track ? 1 : -1;
    for (const auto& entry : balance) EXPECT_EQ(entry.second, 0) << entry.first;
    EXPECT_FALSE(env->ExceptionCheck());
  }
}

// The same in a loop in one frame: under -Xcheck:jni nothing may pile up.
TEST_F(MemoryCallbackTest, ManyAnswersWithoutBuffersLeaveNoLocalReferences) {
  g_allocations.yieldNothing = true;
  std::vector<TextQuery> queries = textQueries();
  int nulls = 0;
  for (int i = 0; i < 500; ++i) {
    for (const TextQuery& q : queries) nulls += q.run(env) == nullptr;
  }
  EXPECT_EQ(nulls, 500 * static_cast<int>(queries.size()));
  g_allocations.yieldNothing = false;
  EXPECT_EQ(zortest::take(cJBReflUtil::getMethodSignature(env, dog, "bark", nullptr)), "()V");
}

}  // namespace
