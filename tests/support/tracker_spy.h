#ifndef ZORTEST_TRACKER_SPY_H
#define ZORTEST_TRACKER_SPY_H

#include <ostream>
#include <string>
#include <vector>

#include "zor_ebutil_export.h"

namespace zortest {

// The reference tracker's notes as the library makes them. A test binary that
// uses this header links the spy library (zor_ebutil_spy: the library with a
// tracker that records), declared with TRACKER_SPY in zor_add_jvm_test or
// zor_add_test; every note the library makes lands here.
struct TrackerNote {
  enum Op { Track, Untrack, Reset } op;
  const void* pointer;
  std::string label;  // "<null>" for a null label
  bool operator==(const TrackerNote& o) const {
    return op == o.op && pointer == o.pointer && label == o.label;
  }
};

ZOR_EBUTIL_API std::vector<TrackerNote>& trackerNotes();

// How GoogleTest shows a note in a failure message.
inline void PrintTo(const TrackerNote& note, std::ostream* os) {
  static const char* const ops[] = {"Track", "Untrack", "Reset"};
  *os << ops[note.op] << "(" << note.pointer << ", \"" << note.label << "\")";
}

}  // namespace zortest

#endif
