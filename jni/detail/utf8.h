#ifndef ZOR_EBUTIL_JNI_DETAIL_UTF8_H
#define ZOR_EBUTIL_JNI_DETAIL_UTF8_H

// Internal to the library: the one codec between Java's UTF-16, standard
// UTF-8 (RFC 3629) and the VM's modified UTF-8, one character at a time,
// without the heap. The VM's own GetStringUTFChars gives modified UTF-8 (U+0000
// as C0 80, a character beyond the BMP as two three-byte surrogates), which is
// not UTF-8 to anyone else.

#include <cstddef>
#include <cstdint>

namespace zor_ebutil_detail {

// The character that starts at units[i] (a surrogate pair counts as one),
// with `i` moved past it; -1 for a surrogate without its partner.
inline long nextCodePoint(const std::uint16_t* units, std::size_t length, std::size_t& i) {
  const unsigned unit = units[i++];
  if (unit >= 0xD800 && unit <= 0xDBFF && i < length && units[i] >= 0xDC00 &&
      units[i] <= 0xDFFF) {
    return 0x10000 + ((static_cast<long>(unit) - 0xD800) << 10) + (units[i++] - 0xDC00L);
  }
  if (unit >= 0xD800 && unit <= 0xDFFF) return -1;
  return static_cast<long>(unit);
}

// The UTF-8 bytes of the character `code` (at most U+10FFFF) into `out`,
// which has room for 4; returns how many. A surrogate code comes out as its
// own three bytes, as modified UTF-8 writes each unit of a pair.
inline int putUtf8(unsigned long code, char* out) {
  if (code < 0x80) {
    out[0] = static_cast<char>(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = static_cast<char>(0xC0 | (code >> 6));
    out[1] = static_cast<char>(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (code >> 12));
    out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (code & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (code >> 18));
  out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (code & 0x3F));
  return 4;
}

// The UTF-16 units of the character `code` (at most U+10FFFF) into `out`,
// which has room for 2; returns how many.
inline int putUtf16(unsigned long code, std::uint16_t* out) {
  if (code < 0x10000) {
    out[0] = static_cast<std::uint16_t>(code);
    return 1;
  }
  code -= 0x10000;
  out[0] = static_cast<std::uint16_t>(0xD800 + (code >> 10));
  out[1] = static_cast<std::uint16_t>(0xDC00 + (code & 0x3FF));
  return 2;
}

inline constexpr unsigned long kReplacementCharacter = 0xFFFD;

// The character of standard UTF-8 that starts at bytes[i], with `i` moved
// past it. A malformed sequence (a stray continuation byte, an overlong form,
// a code past U+10FFFF, a sequence cut short) reads as U+FFFD, and `i` moves
// past the longest start of it that could still have been well-formed, at
// least one byte: each maximal subpart is one U+FFFD, as the Unicode Standard
// recommends. A surrogate's three bytes (ED A0..BF ..) are read as one
// sequence and give one U+FFFD, and so does a start of one cut short: that is
// how Java's own decoder reads them.
inline unsigned long nextUtf8(const unsigned char* bytes, std::size_t length, std::size_t& i) {
  const unsigned lead = bytes[i++];
  if (lead < 0x80) return lead;
  int more;
  unsigned long code;
  unsigned low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2;
    code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;  // no overlong form
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3;
    code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // no overlong form
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return kReplacementCharacter;  // a continuation byte, C0, C1 or F5..FF
  }
  for (int k = 0; k < more; ++k, low = 0x80, high = 0xBF) {
    if (i >= length || bytes[i] < low || bytes[i] > high) return kReplacementCharacter;
    code = (code << 6) | (bytes[i++] & 0x3F);
  }
  return code >= 0xD800 && code <= 0xDFFF ? kReplacementCharacter : code;
}

// One UTF-16 unit of the VM's modified UTF-8 that starts at bytes[i] (every
// unit, U+0000 and each surrogate included, is one to three bytes), with `i`
// moved past it. The VM's text is well-formed; a sequence cut short by the end
// reads as U+FFFD rather than past the end.
inline std::uint16_t nextModifiedUtf8Unit(const unsigned char* bytes, std::size_t length,
                                          std::size_t& i) {
  const unsigned lead = bytes[i++];
  const int more = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : 2;
  unsigned code = more == 0 ? lead : more == 1 ? (lead & 0x1F) : (lead & 0x0F);
  for (int k = 0; k < more; ++k) {
    if (i >= length || (bytes[i] & 0xC0) != 0x80) return 0xFFFD;
    code = (code << 6) | (bytes[i++] & 0x3F);
  }
  return static_cast<std::uint16_t>(code);
}

}  // namespace zor_ebutil_detail

#endif
