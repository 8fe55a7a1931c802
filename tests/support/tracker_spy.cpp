#include "tracker_spy.h"

#include <mutex>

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
// Notes may come from several threads at once (threads racing on a first
// use); a test reads them once those threads are done.
std::mutex g_notesMutex;

std::string labelText(const char* label) { return label != nullptr ? label : "<null>"; }
}  // namespace

void cJBJNIRefTracker::trackReference(const void* p, const char* label) {
  std::lock_guard<std::mutex> lock(g_notesMutex);
  zortest::trackerNotes().push_back({zortest::TrackerNote::Track, p, labelText(label)});
}

void cJBJNIRefTracker::untrackReference(const void* p, const char* label) {
  std::lock_guard<std::mutex> lock(g_notesMutex);
  zortest::trackerNotes().push_back({zortest::TrackerNote::Untrack, p, labelText(label)});
}

void cJBJNIRefTracker::reset() {
  std::lock_guard<std::mutex> lock(g_notesMutex);
  zortest::trackerNotes().push_back({zortest::TrackerNote::Reset, nullptr, ""});
}
