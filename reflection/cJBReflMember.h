#ifndef ZOR_EBUTIL_CJBREFLMEMBER_H
#define ZOR_EBUTIL_CJBREFLMEMBER_H

#include "../zor_ebutil_export.h"

/// \file
/// Addition: cJBReflMember, one method or field as the reflection helper selected it.

class cJBReflUtil;

/// One method or field as the reflection helper selected it (an addition; see
/// cJBReflUtil::getMethodMember and cJBReflUtil::getFieldMember): what a loose
/// question (any case, widened argument types) needs to become the exact one
/// that `GetMethodID`, `GetStaticMethodID`, `GetFieldID` or `GetStaticFieldID`
/// takes.
///
/// Ownership: the object owns its three strings, which are bridge memory
/// (from cJBJNI::allocateMemory, so from the client's allocation callback if
/// one is registered) and are given back with cJBJNI::freeMemory when the
/// object is destroyed. The pointers the accessors return stay valid until
/// then; copy the text to keep it longer. The object can be moved, not copied.
///
/// An empty object (default-constructed, moved from, or the answer "no such
/// member") tests false, and its accessors answer null, false and 0.
class ZOR_EBUTIL_API cJBReflMember {
public:
  /// An empty member (no answer).
  cJBReflMember() noexcept;
  /// Takes the other's strings; the other is left empty.
  cJBReflMember(cJBReflMember&& other) noexcept;
  /// Gives back this object's strings and takes the other's; the other is left empty.
  cJBReflMember& operator=(cJBReflMember&& other) noexcept;
  cJBReflMember(const cJBReflMember&) = delete;
  cJBReflMember& operator=(const cJBReflMember&) = delete;
  /// Gives back the strings with cJBJNI::freeMemory.
  ~cJBReflMember();

  /// Whether a member was selected.
  explicit operator bool() const noexcept { return m_szName != nullptr; }

  /// The member's name as the class declares it ("valueOf" for a question
  /// "VALUEOF"), in modified UTF-8; null if empty.
  const char* name() const noexcept { return m_szName; }
  /// The member's own JNI descriptor: "(I)Ljava/lang/String;" for a method
  /// (whatever argument types the question gave), "I" for a field; null if empty.
  const char* descriptor() const noexcept { return m_szDescriptor; }
  /// The class that declares the member, as `Class.getName()` gives it
  /// ("java.lang.String", "java.util.Map$Entry"); null if empty.
  const char* declaringClass() const noexcept { return m_szDeclaringClass; }
  /// The declaration's modifier bits, as `java.lang.reflect.Modifier` and the
  /// class file's access flags give them (0x0008 static, 0x1000 synthetic,
  /// 0x0040 bridge for a method); 0 if empty.
  int modifiers() const noexcept { return m_iModifiers; }
  /// Whether the member is static: its ID comes from `GetStaticMethodID` or
  /// `GetStaticFieldID`, else from `GetMethodID` or `GetFieldID`. False if empty.
  bool isStatic() const noexcept { return (m_iModifiers & 0x0008) != 0; }

private:
  friend class cJBReflUtil;

  // The member that the helper's one-line description gives: name, descriptor,
  // modifiers in decimal and declaring class, separated by tabs, with "\\",
  // "\t" and "\n" standing for a backslash, tab and line feed. Empty if the
  // line is not such a description or a buffer cannot be had; throws what
  // cJBJNI::allocateMemory throws.
  static cJBReflMember fromDescription(const char* line);

  void release() noexcept;

  char* m_szName;
  char* m_szDescriptor;
  char* m_szDeclaringClass;
  int m_iModifiers;
};

#endif
