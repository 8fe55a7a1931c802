#include <cstdio>

#include "jni/cJBJNI.h"

// The tracker's life and its reports. The notes themselves (trackReference,
// untrackReference, reset) live in tracker_notes.cpp, the one unit a build
// may replace to watch them.

cJBJNIRefTracker::cJBJNIRefTracker() {}
cJBJNIRefTracker::~cJBJNIRefTracker() {}

void cJBJNIRefTracker::showHangingRefs() {
  fputs("showHangingRefs\n", stdout);
  fflush(nullptr);
}

void cJBJNIRefTracker::logHangingRefs() {}
