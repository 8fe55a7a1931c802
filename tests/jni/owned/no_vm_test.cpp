// A process without a Java VM: the thread scope and the owners find none, and
// say so without stopping the process.

#include <gtest/gtest.h>

#include <cstdint>

#include "jni/cJBRefs.h"
#include "jni/cJBThreadScope.h"
#include "throws.h"

namespace {

TEST(NoVM, TheScopeThrowsAJNIFailureAndThereIsNoCurrentEnvironment) {
  EXPECT_EQ(cJBThreadScope::javaVM(), nullptr);
  EXPECT_EQ(cJBJNI::currentEnv(), nullptr);
  EXPECT_TRUE(zortest::throwsNamed<cJBExceptJNIFailure>([] { cJBThreadScope scope; },
                                                        "JNI_GetCreatedJavaVMs"));
}

TEST(NoVM, AGlobalOwnerWithNoVMLeftGivesItsReferenceUpWithoutThrowing) {
  // The reference is never touched: without a VM there is nothing to call.
  jobject stale = reinterpret_cast<jobject>(static_cast<std::uintptr_t>(0x10));
  EXPECT_NO_THROW({ auto owner = cJBGlobalRef<>::adopt(stale); });
  EXPECT_NO_THROW({ auto owner = cJBWeakRef<>::adopt(stale); });
  auto owner = cJBGlobalRef<>::adopt(stale);
  EXPECT_TRUE(zortest::throwsNamed<cJBExceptJNIFailure>([&] { cJBGlobalRef<> copy = owner; },
                                                        "JNI_GetCreatedJavaVMs"));
}

}  // namespace
