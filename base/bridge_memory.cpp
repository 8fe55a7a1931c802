#include "base/detail/bridge_memory.h"

#include <cstddef>
#include <new>

namespace zor_ebutil_detail {

namespace {

// Unbound (before the library's load has bound it): no callbacks, no notes.
BridgeMemorySlots g_slots;

}  // namespace

void bindBridgeMemory(const BridgeMemorySlots& slots) { g_slots = slots; }

char* allocateBridgeMemory(int size) {
  if (g_slots.allocate != nullptr && *g_slots.allocate != nullptr) return (*g_slots.allocate)(size);
  // The int is widened with its sign, so a negative size fails as too large.
  char* p = static_cast<char*>(::operator new(static_cast<size_t>(static_cast<ptrdiff_t>(size))));
  if (g_slots.noteMade != nullptr) g_slots.noteMade(p, "allocate");
  return p;
}

void freeBridgeMemory(char* p) {
  if (g_slots.release != nullptr && *g_slots.release != nullptr) {
    (*g_slots.release)(p);
    return;
  }
  if (g_slots.noteGivenBack != nullptr) g_slots.noteGivenBack(p, "free");
  if (p != nullptr) ::operator delete(p);
}

}  // namespace zor_ebutil_detail
