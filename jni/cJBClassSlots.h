#ifndef ZOR_EBUTIL_CJBCLASSSLOTS_H
#define ZOR_EBUTIL_CJBCLASSSLOTS_H

/// \file
/// Addition: cJBClassSlots, the record of slots that hold a class and the IDs
/// of its members, emptied once the class is gone.

#include <jni.h>

#include <atomic>

#include "../zor_ebutil_export.h"

/// Addition: the record of the slots in which the typed handles keep what
/// their first use found (a class's weak global reference, a member's ID).
/// cJBJNI::onLoad and cJBJNI::onUnload empty the slots of classes that are
/// gone, so that a native library whose image stayed in memory while its
/// class loader was unloaded looks its classes up again when a new loader
/// loads it. The typed layer calls it on a handle's first use only.
class ZOR_EBUTIL_API cJBClassSlots {
public:
  cJBClassSlots() = delete;
  /// `slot` now holds `clazz`, a weak global reference that the record
  /// deletes once the class is gone.
  static void noteClass(std::atomic<jclass>* slot, jclass clazz) noexcept;
  /// `slot` now holds `id`, an ID of a member of `clazz`.
  static void noteID(std::atomic<jmethodID>* slot, jmethodID id, jclass clazz) noexcept;
  /// `slot` now holds `id`, an ID of a field of `clazz`.
  static void noteID(std::atomic<jfieldID>* slot, jfieldID id, jclass clazz) noexcept;
  /// Empties the slots of classes that are gone, and deletes their
  /// references. A slot that holds something else by now is left alone.
  static void releaseCollected(JNIEnv* env) noexcept;
};

#endif
