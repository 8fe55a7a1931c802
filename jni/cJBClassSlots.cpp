// The typed handles' slots (cJBClassSlots), recorded on their first use so that they can be
// emptied once their class is gone. A class goes with its loader, and with
// the loader the native library it loaded; a library whose image stays in
// memory (one the dynamic linker may not unload) keeps its handles' IDs,
// which would point at the unloaded class when a new loader loads the
// library again. So cJBJNI::onLoad and onUnload empty the slots of classes
// that are gone. A slot is only written while the module that holds it is
// still loaded at its recorded place, and only if it still holds what was
// recorded: a slot the next loader's first use has filled again is left
// alone.

#include "jni/cJBClassSlots.h"

#include <mutex>
#include <string>
#include <vector>

#include "jni/detail/wrapper_steps.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

using zor_ebutil_detail::functions;

namespace {

// The module an address lies in: its base and its file, to tell later
// whether that address still belongs to the same module.
struct Module {
  const void* base = nullptr;
  std::string file;
  bool operator==(const Module& other) const { return base == other.base && file == other.file; }
};

bool moduleOf(const void* address, Module* module) {
#if defined(_WIN32)
  HMODULE handle = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCWSTR>(address), &handle)) {
    return false;
  }
  char file[MAX_PATH];
  const DWORD length = GetModuleFileNameA(handle, file, sizeof file);
  module->base = handle;
  module->file.assign(file, length);
  return true;
#else
  Dl_info info;
  if (dladdr(address, &info) == 0) return false;
  module->base = info.dli_fbase;
  module->file = info.dli_fname != nullptr ? info.dli_fname : "";
  return true;
#endif
}

// One recorded slot: a class slot (which owns its weak reference) or an ID
// slot of that class.
struct Entry {
  enum class Kind { Class, Method, Field } kind;
  void* slot;
  void* value;  // what the slot was given
  jclass clazz;  // the class it belongs to
  Module module;
};

std::mutex g_lock;
std::vector<Entry> g_entries;

void record(Entry::Kind kind, void* slot, void* value, jclass clazz) noexcept {
  try {
    Entry entry{kind, slot, value, clazz, {}};
    if (!moduleOf(slot, &entry.module)) return;
    std::lock_guard<std::mutex> lock(g_lock);
    g_entries.push_back(std::move(entry));
  } catch (...) {
    // No memory for the record: the slot is kept for the life of the process.
  }
}

// Empties `slot` of `value` if it still holds it.
template <class T>
void empty(void* slot, void* value) {
  T expected = static_cast<T>(value);
  static_cast<std::atomic<T>*>(slot)->compare_exchange_strong(expected, nullptr);
}

}  // namespace

void cJBClassSlots::noteClass(std::atomic<jclass>* slot, jclass clazz) noexcept {
  record(Entry::Kind::Class, slot, clazz, clazz);
}

void cJBClassSlots::noteID(std::atomic<jmethodID>* slot, jmethodID id, jclass clazz) noexcept {
  record(Entry::Kind::Method, slot, id, clazz);
}

void cJBClassSlots::noteID(std::atomic<jfieldID>* slot, jfieldID id, jclass clazz) noexcept {
  record(Entry::Kind::Field, slot, id, clazz);
}

void cJBClassSlots::releaseCollected(JNIEnv* env) noexcept {
  if (env == nullptr) return;
  const JNINativeInterface_& jni = functions(env);
  std::lock_guard<std::mutex> lock(g_lock);
  // The classes that are gone, each asked once.
  std::vector<jclass> gone;
  for (const Entry& entry : g_entries) {
    if (entry.kind == Entry::Kind::Class && jni.IsSameObject(env, entry.clazz, nullptr)) {
      gone.push_back(entry.clazz);
    }
  }
  if (gone.empty()) return;
  auto isGone = [&](jclass clazz) {
    for (jclass g : gone) {
      if (g == clazz) return true;
    }
    return false;
  };
  std::vector<Entry> kept;
  for (Entry& entry : g_entries) {
    if (!isGone(entry.clazz)) {
      kept.push_back(std::move(entry));
      continue;
    }
    Module now;
    if (moduleOf(entry.slot, &now) && now == entry.module) {
      switch (entry.kind) {
        case Entry::Kind::Class:
          empty<jclass>(entry.slot, entry.value);
          break;
        case Entry::Kind::Method:
          empty<jmethodID>(entry.slot, entry.value);
          break;
        case Entry::Kind::Field:
          empty<jfieldID>(entry.slot, entry.value);
          break;
      }
    }
  }
  g_entries.swap(kept);
  for (jclass clazz : gone) jni.DeleteWeakGlobalRef(env, clazz);
}
