#include "jni/cJBJNI.h"

// The tracker keeps no notes. These members are alone in their unit so that a
// build which wants to watch the notes (the tests' spy library) links its own
// unit in place of this one. The delivered library's wrappers compile their
// notes as nothing (ZOR_EBUTIL_SILENT_NOTES, jni/detail/wrapper_steps.h); the members
// stay exported for the clients that call them.

void cJBJNIRefTracker::trackReference(const void*, const char*) {}
void cJBJNIRefTracker::untrackReference(const void*, const char*) {}
void cJBJNIRefTracker::reset() {}
