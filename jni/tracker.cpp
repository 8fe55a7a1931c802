#include <cstdio>

#include "jni/cJBJNI.h"

// The tracker keeps no notes. Its members live in their own translation unit
// and are called through the library's exported symbols, so a debugging tool
// can interpose them to watch every note.

cJBJNIRefTracker::cJBJNIRefTracker() {}
cJBJNIRefTracker::~cJBJNIRefTracker() {}

void cJBJNIRefTracker::trackReference(const void*, const char*) {}
void cJBJNIRefTracker::untrackReference(const void*, const char*) {}
void cJBJNIRefTracker::reset() {}

void cJBJNIRefTracker::showHangingRefs() {
  fputs("showHangingRefs\n", stdout);
  fflush(nullptr);
}

void cJBJNIRefTracker::logHangingRefs() {}
