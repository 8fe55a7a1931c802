#ifndef ZOR_EBUTIL_JNI_DETAIL_UTF8_H
#define ZOR_EBUTIL_JNI_DETAIL_UTF8_H

// Internal to the library: Java's UTF-16 text as standard UTF-8 (RFC 3629),
// one character at a time, without the heap. The VM's own GetStringUTFChars
// gives modified UTF-8 instead (U+0000 as C0 80, a character beyond the BMP
// as two three-byte surrogates), which is not UTF-8 to anyone else.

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

}  // namespace zor_ebutil_detail

#endif
