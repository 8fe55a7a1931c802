#include "jni/cJBJNI.h"

// The tracker keeps no notes. These members are alone in their unit so that a
// build which wants to watch the notes (the tests' spy library) links its own
// unit in place of this one; the library calls them directly either way.

void cJBJNIRefTracker::trackReference(const void*, const char*) {}
void cJBJNIRefTracker::untrackReference(const void*, const char*) {}
void cJBJNIRefTracker::reset() {}
