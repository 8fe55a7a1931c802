#include "tracker_spy.h"

#include "jni/cJBJNI.h"

// Takes the place of jni/tracker_notes.cpp in the spy library
// (zor_ebutil_spy), a copy of the library built for the tests: every note the
// library makes, through whatever call, lands in trackerNotes().

namespace zortest {
std::vector<TrackerNote>& trackerNotes() {
  static std::vector<TrackerNote> notes;
  return notes;
}
}  // namespace zortest

namespace {
std::string labelText(const char* label) { return label != nullptr ? label : "<null>"; }
}  // namespace

void cJBJNIRefTracker::trackReference(const void* p, const char* label) {
  zortest::trackerNotes().push_back({zortest::TrackerNote::Track, p, labelText(label)});
}

void cJBJNIRefTracker::untrackReference(const void* p, const char* label) {
  zortest::trackerNotes().push_back({zortest::TrackerNote::Untrack, p, labelText(label)});
}

void cJBJNIRefTracker::reset() {
  zortest::trackerNotes().push_back({zortest::TrackerNote::Reset, nullptr, ""});
}
