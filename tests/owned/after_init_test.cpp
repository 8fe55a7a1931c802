// A thread the VM never saw, in a process that has only called
// cJBJNI::init(env): the library finds the VM without asking the init
// thread's environment from another thread (which -Xcheck:jni takes as a
// fatal misuse). Each case runs in a process of its own (see CMakeLists.txt),
// since the first thread to need the VM is the one that finds it.

#include <gtest/gtest.h>

#include <thread>

#include "jni/cJBJNI.h"
#include "jni/cJBRefs.h"
#include "jni/cJBThreadScope.h"
#include "jvm.h"
#include "tracker_spy.h"

namespace {

class AfterInitOnly : public zortest::JvmTest {
protected:
  void SetUp() override {
    JvmTest::SetUp();
    cJBJNI::init(env);
  }
};

TEST_F(AfterInitOnly, AScopeOnANewThreadAttachesIt) {
  bool attachedHere = false;
  jint version = 0;
  std::thread([&] {
    cJBThreadScope scope("zor after init");
    attachedHere = scope.attachedHere();
    version = cJBJNI::GetVersion(scope.env());
  }).join();
  EXPECT_TRUE(attachedHere);
  EXPECT_EQ(version, env->GetVersion());
}

TEST_F(AfterInitOnly, CurrentEnvOnANewThreadIsNull) {
  bool asked = false;
  JNIEnv* seen = env;
  std::thread([&] {
    seen = cJBJNI::currentEnv();
    asked = true;
  }).join();
  EXPECT_TRUE(asked);
  EXPECT_EQ(seen, nullptr);
  EXPECT_EQ(cJBJNI::currentEnv(), env);
}

TEST_F(AfterInitOnly, AGlobalReferenceEndsOnANewThread) {
  // adopt: the owner has seen no environment, so the new thread is the
  // first to need the VM.
  jclass local = env->FindClass("java/lang/String");
  ASSERT_NE(local, nullptr);
  auto owned = cJBGlobalRef<jclass>::adopt(static_cast<jclass>(env->NewGlobalRef(local)));
  const jobject ref = owned.get();
  zortest::trackerNotes().clear();
  std::thread([moved = std::move(owned)]() mutable { moved.reset(); }).join();
  // Deleted through the wrapper, whose tracker note says so.
  const zortest::TrackerNote deleted{zortest::TrackerNote::Untrack, ref, "cJBGlobalRef"};
  EXPECT_EQ(zortest::trackerNotes(), std::vector<zortest::TrackerNote>{deleted});
}

}  // namespace
