#ifndef ZOR_EBUTIL_BASE_DETAIL_UTF_H
#define ZOR_EBUTIL_BASE_DETAIL_UTF_H

// Internal to the library and its tools: the one text codec. Java text is
// UTF-16; the rest of the world reads standard UTF-8 (RFC 3629); the VM's
// own byte form is modified UTF-8, which writes U+0000 as C0 80 and a
// character beyond the BMP as its two surrogates of three bytes each, and so
// is not UTF-8 to anyone else.
//
// The steps (one character at a time, no heap) serve code that works in
// fixed buffers; the whole-text conversions build on them. A conversion is
// told what to do with text that stands for no character (a lone surrogate,
// a malformed byte sequence): give up, or put U+FFFD in its place.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zor_ebutil_detail {

// U+FFFD, the character that stands in for text that stands for none.
constexpr unsigned long kReplacementCharacter = 0xFFFD;

// What a whole-text conversion does with text that stands for no character.
enum class Malformed {
  Fail,     // the conversion fails
  Replace,  // U+FFFD takes its place, and the conversion goes on
};

// UTF-16 text as JNI's jchar units.
using Utf16 = std::vector<std::uint16_t>;

inline bool isSurrogate(unsigned long code) { return code >= 0xD800 && code <= 0xDFFF; }

// ---- steps -------------------------------------------------------------------

// The character that starts at units[i] (a surrogate pair counts as one),
// with `i` moved past it; -1 for a surrogate without its partner.
inline long nextCodePoint(const std::uint16_t* units, std::size_t length, std::size_t& i) {
  const unsigned unit = units[i++];
  if (unit >= 0xD800 && unit <= 0xDBFF && i < length && units[i] >= 0xDC00 &&
      units[i] <= 0xDFFF) {
    return 0x10000 + ((static_cast<long>(unit) - 0xD800) << 10) + (units[i++] - 0xDC00L);
  }
  if (isSurrogate(unit)) return -1;
  return static_cast<long>(unit);
}

// The character of standard UTF-8 that starts at bytes[i], with `i` moved
// past it; -1 for a malformed sequence (an overlong form, a surrogate, a
// code beyond U+10FFFF, a stray or missing continuation byte), with `i`
// moved past the bytes that Java's UTF-8 decoder (new String(bytes, UTF_8))
// replaces with one U+FFFD: the longest start of a sequence that could still
// have been well formed, at least one byte, and an encoded surrogate whole.
inline long nextUtf8CodePoint(const char* text, std::size_t length, std::size_t& i) {
  const auto* b = reinterpret_cast<const unsigned char*>(text);
  const auto trail = [&](std::size_t k) { return (b[k] & 0xC0) == 0x80; };
  const unsigned b1 = b[i];
  if (b1 < 0x80) {
    ++i;
    return static_cast<long>(b1);
  }
  if (b1 >= 0xC2 && b1 <= 0xDF) {
    if (i + 1 < length && trail(i + 1)) {
      const long code = (static_cast<long>(b1 & 0x1F) << 6) | (b[i + 1] & 0x3F);
      i += 2;
      return code;
    }
    ++i;
    return -1;
  }
  if (b1 >= 0xE0 && b1 <= 0xEF) {
    // E0 must go on with A0..BF, or the form is overlong.
    const auto badSecond = [&](unsigned b2) {
      return (b1 == 0xE0 && (b2 & 0xE0) == 0x80) || (b2 & 0xC0) != 0x80;
    };
    if (i + 2 < length) {
      if (badSecond(b[i + 1])) {
        ++i;
        return -1;
      }
      if (!trail(i + 2)) {
        i += 2;
        return -1;
      }
      const long code = (static_cast<long>(b1 & 0x0F) << 12) |
                        (static_cast<long>(b[i + 1] & 0x3F) << 6) | (b[i + 2] & 0x3F);
      i += 3;
      return isSurrogate(static_cast<unsigned long>(code)) ? -1 : code;
    }
    // Cut short by the end of the text.
    if (i + 1 < length && badSecond(b[i + 1])) {
      ++i;
      return -1;
    }
    i = length;
    return -1;
  }
  if (b1 >= 0xF0 && b1 <= 0xF7) {
    // F0 must go on with 90..BF (else overlong), F4 with 80..8F (else beyond
    // U+10FFFF); F5..F7 start nothing.
    const auto badSecond = [&](unsigned b2) {
      return b1 > 0xF4 || (b1 == 0xF0 && (b2 < 0x90 || b2 > 0xBF)) ||
             (b1 == 0xF4 && (b2 & 0xF0) != 0x80) || (b2 & 0xC0) != 0x80;
    };
    if (i + 3 < length) {
      const long code = (static_cast<long>(b1 & 0x07) << 18) |
                        (static_cast<long>(b[i + 1] & 0x3F) << 12) |
                        (static_cast<long>(b[i + 2] & 0x3F) << 6) | (b[i + 3] & 0x3F);
      if (trail(i + 1) && trail(i + 2) && trail(i + 3) && code >= 0x10000 && code <= 0x10FFFF) {
        i += 4;
        return code;
      }
      i += badSecond(b[i + 1]) ? 1 : !trail(i + 2) ? 2 : 3;
      return -1;
    }
    // Cut short by the end of the text.
    if (b1 > 0xF4 || (i + 1 < length && badSecond(b[i + 1]))) {
      ++i;
      return -1;
    }
    i += 2;
    if (i < length && !trail(i)) return -1;
    i = length;
    return -1;
  }
  ++i;  // a continuation byte, C0, C1 or F8..FF
  return -1;
}

// The UTF-16 unit of modified UTF-8 that starts at bytes[i], with `i` moved
// past it; -1 for a byte that starts no unit (one byte is passed). The VM's
// forms are read as the VM reads them: one, two or three bytes, C0 80 for
// U+0000, each surrogate on its own.
inline long nextModifiedUtf8Unit(const char* text, std::size_t length, std::size_t& i) {
  const auto* b = reinterpret_cast<const unsigned char*>(text);
  const auto trail = [&](std::size_t k) { return k < length && (b[k] & 0xC0) == 0x80; };
  const unsigned b1 = b[i];
  if (b1 < 0x80) {
    ++i;
    return static_cast<long>(b1);
  }
  if ((b1 & 0xE0) == 0xC0 && trail(i + 1)) {
    const long unit = (static_cast<long>(b1 & 0x1F) << 6) | (b[i + 1] & 0x3F);
    i += 2;
    return unit;
  }
  if ((b1 & 0xF0) == 0xE0 && trail(i + 1) && trail(i + 2)) {
    const long unit = (static_cast<long>(b1 & 0x0F) << 12) |
                      (static_cast<long>(b[i + 1] & 0x3F) << 6) | (b[i + 2] & 0x3F);
    i += 3;
    return unit;
  }
  ++i;
  return -1;
}

// Whether the VM's modified UTF-8 at bytes[i] starts one of the two forms
// that standard UTF-8 writes otherwise: C0 80 (U+0000, a zero byte in UTF-8)
// and a surrogate (ED A0..BF .., which UTF-8 joins in pairs into four bytes
// and does not allow alone). Every other byte of the VM's modified UTF-8 is
// standard UTF-8 as it stands, so text without either form needs no
// rewriting. An ED that ends the text counts as such a form too: it starts no
// character of standard UTF-8 either.
inline bool isModifiedOnlyForm(const char* text, std::size_t length, std::size_t i) {
  const auto* b = reinterpret_cast<const unsigned char*>(text);
  if (b[i] == 0xC0) return true;
  return b[i] == 0xED && (i + 1 >= length || b[i + 1] >= 0xA0);
}

// The character of modified UTF-8 that starts at bytes[i], a surrogate pair
// (two units of three bytes each) joined into one, with `i` moved past it;
// -1 for a surrogate without its partner (only the lone unit is passed) or a
// byte that starts no unit.
inline long nextModifiedUtf8CodePoint(const char* text, std::size_t length, std::size_t& i) {
  const long unit = nextModifiedUtf8Unit(text, length, i);
  if (unit < 0 || !isSurrogate(static_cast<unsigned long>(unit))) return unit;
  if (unit <= 0xDBFF && i < length) {
    std::size_t after = i;
    const long low = nextModifiedUtf8Unit(text, length, after);
    if (low >= 0xDC00 && low <= 0xDFFF) {
      i = after;
      return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
  }
  return -1;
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

// The modified UTF-8 bytes of the UTF-16 unit `unit` into `out`, which has
// room for 3; returns how many. U+0000 is C0 80, so that no zero byte ends
// the text early.
inline int putModifiedUtf8(unsigned unit, char* out) {
  if (unit == 0) {
    out[0] = '\xC0';
    out[1] = '\x80';
    return 2;
  }
  return putUtf8(unit, out);
}

// The UTF-16 units of the character `code` (at most U+10FFFF) into `out`,
// which has room for 2; returns how many.
inline int putUtf16(unsigned long code, std::uint16_t* out) {
  if (code < 0x10000) {
    out[0] = static_cast<std::uint16_t>(code);
    return 1;
  }
  code -= 0x10000;
  out[0] = static_cast<std::uint16_t>(0xD800 | (code >> 10));
  out[1] = static_cast<std::uint16_t>(0xDC00 | (code & 0x3FF));
  return 2;
}

// Where UTF-8 text cut at `end` bytes should end so that no character is cut
// in two: before the lead byte of a sequence that would run past `end`, else
// at `end`. Bytes that are not UTF-8 are left as they are.
inline std::size_t wholeCharacterEnd(const char* text, std::size_t end) {
  std::size_t lead = end;
  // A character has at most three bytes after its lead byte.
  while (lead > 0 && end - lead < 3 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) {
    --lead;
  }
  if (lead == 0) return end;
  const unsigned byte = static_cast<unsigned char>(text[lead - 1]);
  const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
  return length > 1 && byte < 0xF8 && end - (lead - 1) < length ? lead - 1 : end;
}

// ---- whole texts ---------------------------------------------------------------
// Each replaces `out`. False only with Malformed::Fail, for text that stands
// for no character; `out` then holds what came before it. They allocate, and
// so may throw std::bad_alloc.

// The loop of the conversions below: `next` reads one character (or unit)
// of `text` at `i`, -1 for text that stands for none; `put` appends one to
// `out`.
template <class In, class Out, class Next, class Put>
bool convertText(const In* text, std::size_t length, Out& out, Malformed mode, Next next,
                 Put put) {
  out.clear();
  out.reserve(length);
  for (std::size_t i = 0; i < length;) {
    long code = next(text, length, i);
    if (code < 0) {
      if (mode == Malformed::Fail) return false;
      code = static_cast<long>(kReplacementCharacter);
    }
    put(out, static_cast<unsigned long>(code));
  }
  return true;
}

// Standard UTF-8 as UTF-16; with Malformed::Replace each malformed sequence
// is one U+FFFD, as Java's decoder makes it.
inline bool utf8ToUtf16(const char* bytes, std::size_t length, Utf16& out,
                        Malformed mode = Malformed::Replace) {
  return convertText(bytes, length, out, mode, nextUtf8CodePoint,
                     [](Utf16& to, unsigned long code) {
                       std::uint16_t units[2];
                       to.insert(to.end(), units, units + putUtf16(code, units));
                     });
}

// UTF-16 as standard UTF-8: a character beyond the BMP as its four bytes;
// with Malformed::Replace a lone surrogate is U+FFFD.
inline bool utf16ToUtf8(const std::uint16_t* units, std::size_t length, std::string& out,
                        Malformed mode = Malformed::Replace) {
  return convertText(units, length, out, mode, nextCodePoint,
                     [](std::string& to, unsigned long code) {
                       char bytes[4];
                       to.append(bytes, static_cast<std::size_t>(putUtf8(code, bytes)));
                     });
}

// Modified UTF-8 as UTF-16, unit by unit (surrogates come across as they
// are); with Malformed::Replace a byte that starts no unit is U+FFFD.
inline bool modifiedUtf8ToUtf16(const char* bytes, std::size_t length, Utf16& out,
                                Malformed mode = Malformed::Replace) {
  return convertText(bytes, length, out, mode, nextModifiedUtf8Unit,
                     [](Utf16& to, unsigned long unit) {
                       to.push_back(static_cast<std::uint16_t>(unit));
                     });
}

// Modified UTF-8 as standard UTF-8: a surrogate pair as one four-byte
// character, C0 80 as the byte 0; with Malformed::Replace a lone surrogate,
// and a byte that starts no unit, is U+FFFD.
inline bool modifiedUtf8ToUtf8(const char* bytes, std::size_t length, std::string& out,
                               Malformed mode = Malformed::Replace) {
  return convertText(bytes, length, out, mode, nextModifiedUtf8CodePoint,
                     [](std::string& to, unsigned long code) {
                       char encoded[4];
                       to.append(encoded, static_cast<std::size_t>(putUtf8(code, encoded)));
                     });
}

// UTF-16 as modified UTF-8, which every UTF-16 text has.
inline std::string utf16ToModifiedUtf8(const std::uint16_t* units, std::size_t length) {
  std::string out;
  out.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    char bytes[3];
    out.append(bytes, static_cast<std::size_t>(putModifiedUtf8(units[i], bytes)));
  }
  return out;
}

}  // namespace zor_ebutil_detail

#endif
