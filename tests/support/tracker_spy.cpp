#include "tracker_spy.h"

#include "jni/cJBJNI.h"

namespace zortest {
std::vector<TrackerNote>& trackerNotes() {
  static std::vector<TrackerNote> notes;
  return notes;
}
}  // namespace zortest

namespace {
std::string labelText(const char* label) { return label != nullptr ? label : "<null>"; }
}  // namespace

// These definitions take the place of the library's empty ones: the library
// calls the tracker through its exported symbols, which the executable's
// definitions interpose.
void cJBJNIRefTracker::trackReference(const void* p, const char* label) {
  zortest::trackerNotes().push_back({zortest::TrackerNote::Track, p, labelText(label)});
}

void cJBJNIRefTracker::untrackReference(const void* p, const char* label) {
  zortest::trackerNotes().push_back({zortest::TrackerNote::Untrack, p, labelText(label)});
}

void cJBJNIRefTracker::reset() {
  zortest::trackerNotes().push_back({zortest::TrackerNote::Reset, nullptr, ""});
}
