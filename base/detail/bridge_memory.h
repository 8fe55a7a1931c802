#ifndef ZOR_EBUTIL_BASE_DETAIL_BRIDGE_MEMORY_H
#define ZOR_EBUTIL_BASE_DETAIL_BRIDGE_MEMORY_H

// Internal to the library: the process's bridge memory, the buffers that
// cJBJNI::allocateMemory hands out and cJBJNI::freeMemory takes back (the
// exception messages among them). The client's callbacks are kept where the
// JNI layer's class keeps them (cJBJNI::m_pfAllocateMemory and
// m_pfFreeMemory); the JNI layer tells this unit where that is, and who hears
// of the buffers, once the library is loaded (bindBridgeMemory). So the error
// model, which sits below the JNI layer, takes bridge memory from here.

namespace zor_ebutil_detail {

// Where the client's callbacks are kept (each slot null until one is
// registered), and who hears of each buffer made or given back without them.
struct BridgeMemorySlots {
  char* (*const* allocate)(int) = nullptr;
  void (*const* release)(char*) = nullptr;
  void (*noteMade)(const void* p, const char* label) = nullptr;
  void (*noteGivenBack)(const void* p, const char* label) = nullptr;
};

// Binds the slots above; called once, as the library is loaded.
void bindBridgeMemory(const BridgeMemorySlots& slots);

// A buffer of `size` bytes: from the client's allocation callback once one is
// registered, else from operator new (a negative size fails as too large,
// with std::bad_alloc). Null from a callback that gives none.
char* allocateBridgeMemory(int size);

// Gives back a buffer of allocateBridgeMemory (null included): to the
// client's free callback once one is registered, else to operator delete.
void freeBridgeMemory(char* p);

}  // namespace zor_ebutil_detail

#endif
