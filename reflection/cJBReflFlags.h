#ifndef ZOR_EBUTIL_CJBREFLFLAGS_H
#define ZOR_EBUTIL_CJBREFLFLAGS_H

/// \file
/// Addition: cJBReflFlags, the matching flags of a reflection query given as an argument.

/// Matching flags given to a reflection query as an argument (an addition to
/// the queries that read the process-wide flag variables of cJBReflUtil).
///
/// A value of its own type rather than a plain `int`, so that a flags form of
/// a query can never be taken for the form whose last argument is an `int` or
/// a `bool` (cJBReflUtil::doesClassHaveMethod's return-type switch). The bits
/// are constants: a query given a cJBReflFlags reads no process-wide state.
/// Combine them with `|`:
///
///     cJBReflFlags flags = cJBReflFlags::CHECK_SUPERCLASSES | cJBReflFlags::DATA_PROMOTION_MATCH;
///
/// Bits other than the four named ones are ignored by the Java helper classes.
struct cJBReflFlags {
  /// The flag bits, as the Java helper methods take them in their last argument.
  int bits;

  /// Flags with the given bits; 0 (the default) asks for the class's own
  /// members, loose name case, exact types and a checked return type.
  constexpr explicit cJBReflFlags(int value = 0) noexcept : bits(value) {}

  /// These flags without the bits of `other`:
  /// `flags.without(cJBReflFlags::RETURNTYPE_NOCHECK)` asks for a checked
  /// return type.
  constexpr cJBReflFlags without(cJBReflFlags other) const noexcept {
    return cJBReflFlags(bits & ~other.bits);
  }

  /// Look in the class itself only (no bit, 0).
  static const cJBReflFlags CHECK_NOSUPERCLASSES;
  /// Look in the superclasses and superinterfaces as well (1).
  static const cJBReflFlags CHECK_SUPERCLASSES;
  /// Match names case-insensitively (no bit, 0).
  static const cJBReflFlags METHODNAME_MATCH_LOOSE;
  /// Match names with exact case (2).
  static const cJBReflFlags METHODNAME_MATCH_EXACTCASE;
  /// Argument and field types must match exactly (no bit, 0).
  static const cJBReflFlags DATA_NOPROMOTION_MATCH;
  /// Argument and field types may match by widening (4).
  static const cJBReflFlags DATA_PROMOTION_MATCH;
  /// Check a return type given in the signature (no bit, 0).
  static const cJBReflFlags RETURNTYPE_CHECK;
  /// Ignore a return type given in the signature (8).
  static const cJBReflFlags RETURNTYPE_NOCHECK;
};

constexpr cJBReflFlags cJBReflFlags::CHECK_NOSUPERCLASSES{0};
constexpr cJBReflFlags cJBReflFlags::CHECK_SUPERCLASSES{1};
constexpr cJBReflFlags cJBReflFlags::METHODNAME_MATCH_LOOSE{0};
constexpr cJBReflFlags cJBReflFlags::METHODNAME_MATCH_EXACTCASE{2};
constexpr cJBReflFlags cJBReflFlags::DATA_NOPROMOTION_MATCH{0};
constexpr cJBReflFlags cJBReflFlags::DATA_PROMOTION_MATCH{4};
constexpr cJBReflFlags cJBReflFlags::RETURNTYPE_CHECK{0};
constexpr cJBReflFlags cJBReflFlags::RETURNTYPE_NOCHECK{8};

/// The union of two sets of flags.
constexpr cJBReflFlags operator|(cJBReflFlags a, cJBReflFlags b) noexcept {
  return cJBReflFlags(a.bits | b.bits);
}

/// Whether two sets of flags have the same bits.
constexpr bool operator==(cJBReflFlags a, cJBReflFlags b) noexcept { return a.bits == b.bits; }

/// Whether two sets of flags differ in a bit.
constexpr bool operator!=(cJBReflFlags a, cJBReflFlags b) noexcept { return a.bits != b.bits; }

#endif
