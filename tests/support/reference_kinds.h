#ifndef ZORTEST_REFERENCE_KINDS_H
#define ZORTEST_REFERENCE_KINDS_H

#include <gtest/gtest.h>
#include <jni.h>

#include <cstdint>
#include <string>
#include <vector>

#include "jni/cJBJNI.h"
#include "recording_env.h"
#include "tracker_spy.h"

namespace zortest {

// A kind a caller may ask a creating wrapper for, with the JNI reference type
// it must hand back.
struct ReferenceKind {
  int kind;
  jobjectRefType type;
  const char* conversion;  // the VM function that makes it from the local one, or null
};

// Only GLOBAL_REF and WEAKGLOBAL_REF convert the reference; every other value,
// known or not, leaves the VM's local one.
inline const ReferenceKind kReferenceKinds[] = {
    {cJBJNI::LOCAL_REF, JNILocalRefType, nullptr},
    {cJBJNI::GLOBAL_REF, JNIGlobalRefType, "NewGlobalRef"},
    {cJBJNI::WEAKGLOBAL_REF, JNIWeakGlobalRefType, "NewWeakGlobalRef"},
    {cJBJNI::STRING_REF, JNILocalRefType, nullptr},
    {cJBJNI::ARRAY_REF, JNILocalRefType, nullptr},
    {cJBJNI::MEMORY_REF, JNILocalRefType, nullptr},
    {cJBJNI::CLIENT_REF, JNILocalRefType, nullptr},
    {0, JNILocalRefType, nullptr},
    {99, JNILocalRefType, nullptr},
};

// Deletes a reference of any type with the matching JNI function.
inline void deleteAnyReference(JNIEnv* env, jobject ref) {
  switch (env->GetObjectRefType(ref)) {
    case JNIGlobalRefType: env->DeleteGlobalRef(ref); break;
    case JNIWeakGlobalRefType: env->DeleteWeakGlobalRef(ref); break;
    default: env->DeleteLocalRef(ref); break;
  }
}

// Checks a new reference that a wrapper handed back in kind `k`, given the
// VM calls the wrapper makes before any conversion (`ownCalls`) and the
// tracker label it passes on. For a converting kind the VM's local reference
// must be converted and then deleted, so that none is left. Uses the tracker
// spy: the test binary sees every tracker note.
inline void expectReferenceInKind(JNIEnv* env, const RecordingEnv& rec,
                                  const std::vector<std::string>& ownCalls, jobject result,
                                  const ReferenceKind& k, const std::string& label) {
  using Notes = std::vector<TrackerNote>;
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(env->GetObjectRefType(result), k.type);
  std::vector<std::string> expected = ownCalls;
  if (k.conversion == nullptr) {
    EXPECT_EQ(rec.names(), expected);
    EXPECT_EQ(trackerNotes(), (Notes{{TrackerNote::Track, result, label}}));
    return;
  }
  expected.push_back(k.conversion);
  expected.push_back("DeleteLocalRef");
  ASSERT_EQ(rec.names(), expected);
  const std::uintptr_t local = rec.calls()[ownCalls.size()].args.at(0);
  EXPECT_EQ(rec.calls()[ownCalls.size() + 1].args.at(0), local);
  EXPECT_NE(number(result), local);
  const void* localRef = reinterpret_cast<const void*>(local);
  EXPECT_EQ(trackerNotes(), (Notes{{TrackerNote::Track, localRef, label},
                                   {TrackerNote::Track, result, label},
                                   {TrackerNote::Untrack, localRef, label}}));
}

}  // namespace zortest

#endif
