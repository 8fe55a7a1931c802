#include <gtest/gtest.h>

#include "death.h"
#include "jni/cJBJNI.h"
#include "jni/detail/test_access.h"

namespace {

using zor_ebutil_detail::TestAccess;

// Without any environment every reference operation stops in its first
// step, under its own name, also for a null reference or an empty slot.
TEST(ReferencesMissingEnvironmentDeathTest, ReportNamesTheOperation) {
  static jobject slot = nullptr;
  const zortest::NamedCall cases[] = {
      {"DeleteLocalRef", [] { cJBJNI::DeleteLocalRef(nullptr, nullptr, "x"); }},
      {"DeleteGlobalRef", [] { cJBJNI::DeleteGlobalRef(nullptr, nullptr, "x"); }},
      {"DeleteWeakGlobalRef", [] { cJBJNI::DeleteWeakGlobalRef(nullptr, nullptr, "x"); }},
      {"NewGlobalRef", [] { cJBJNI::NewGlobalRef(nullptr, nullptr, "x"); }},
      {"NewWeakGlobalRef", [] { cJBJNI::NewWeakGlobalRef(nullptr, nullptr, "x"); }},
      {"setGlobalReference", [] { cJBJNI::setGlobalReference(nullptr, &slot, nullptr, "x"); }},
      {"setWeakGlobalReference",
       [] { cJBJNI::setWeakGlobalReference(nullptr, &slot, nullptr, "x"); }},
      {"deleteGlobalReference", [] { cJBJNI::deleteGlobalReference(nullptr, &slot, "x"); }},
      {"deleteWeakGlobalReference",
       [] { cJBJNI::deleteWeakGlobalReference(nullptr, &slot, "x"); }},
      {"copyReferenceToWeakReference",
       [] { cJBJNI::copyReferenceToWeakReference(nullptr, nullptr, "x"); }},
      {"convertReference", [] { TestAccess::convertReference(nullptr, nullptr, cJBJNI::GLOBAL_REF, "x", "Op"); }},
      {"PushLocalFrame", [] { cJBJNI::PushLocalFrame(nullptr, 4); }},
      {"PopLocalFrame", [] { cJBJNI::PopLocalFrame(nullptr, nullptr, cJBJNI::LOCAL_REF, "x"); }},
      {"cJBLocalFrame", [] { cJBLocalFrame frame(nullptr); }},
  };
  zortest::expectEachReportsItsNameAndDies(cases);
}

}  // namespace
