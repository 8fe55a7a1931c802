#ifndef ZOR_EBUTIL_JNI_DETAIL_UTF_SCAN_H
#define ZOR_EBUTIL_JNI_DETAIL_UTF_SCAN_H

// Internal to the library: the fast courses of the string conversions, over
// the one codec of base/detail/utf.h. Each says when a text can cross as it
// stands, or converts it with the codec's own steps where it cannot; none
// reads a byte outside the text it is given. Sixteen bytes at a time with
// SSE2, and 8 or 4 at a time for the last few bytes (two overlapping loads
// cover any length from 4 to 16), so that a short text costs no loop.
// The fuzzer of the codec (tests/fuzz/utf_fuzzer.cpp) holds each one to the
// plain conversion it stands in for.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/detail/utf.h"
#include "jni/detail/simd.h"

namespace zor_ebutil_detail {

// The index of the lowest bit set in a non-zero mask.
inline unsigned lowestBit(unsigned mask) {
#if defined(_MSC_VER) && !defined(__clang__)
  unsigned long index = 0;
  _BitScanForward(&index, mask);
  return static_cast<unsigned>(index);
#else
  return static_cast<unsigned>(__builtin_ctz(mask));
#endif
}

// The bytes at `p` as one number (any alignment).
template <class Word>
inline Word loadWord(const char* p) {
  Word word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Whether `test` flags any byte of the `length` (< 16) bytes at `text`, read
// as two overlapping words of 8 or 4 bytes, or byte by byte below 4: `test`
// takes a 64-, 32- or 8-bit word and says whether any of its bytes is one
// it looks for.
template <class Test>
inline bool anyInShortTail(const char* text, std::size_t length, Test test) {
  if (length >= 8) {
    return test(loadWord<std::uint64_t>(text)) || test(loadWord<std::uint64_t>(text + length - 8));
  }
  if (length >= 4) {
    return test(loadWord<std::uint32_t>(text)) || test(loadWord<std::uint32_t>(text + length - 4));
  }
  for (std::size_t i = 0; i < length; ++i) {
    if (test(static_cast<std::uint8_t>(text[i]))) return true;
  }
  return false;
}

// A byte of each `Word` with every bit `b` set: 0x0101.. * b.
template <class Word>
constexpr Word everyByte(unsigned b) {
  return static_cast<Word>(static_cast<Word>(~Word{0}) / 0xFF * b);
}

// isPlainAscii for fewer than 16 bytes. A byte of 1..7F keeps its top bit
// clear with or without 1 taken from it, and lends nothing to the byte
// above; 0 and 80..FF do not.
inline bool isPlainAsciiTail(const char* text, std::size_t length) {
  return !anyInShortTail(text, length, [](auto w) {
    using Word = decltype(w);
    return ((static_cast<Word>(w - everyByte<Word>(1)) | w) & everyByte<Word>(0x80)) != 0;
  });
}

// isPlainAscii for 16 bytes or more.
inline bool isPlainAsciiBlocks(const char* text, std::size_t length);

// Whether every byte of `text` is ASCII other than the zero byte: text that
// NewStringUTF reads as Java's UTF-8 decoder would, as it stands (modified
// and standard UTF-8 differ only beyond ASCII and in U+0000).
inline bool isPlainAscii(const char* text, std::size_t length) {
  return length < 16 ? isPlainAsciiTail(text, length) : isPlainAsciiBlocks(text, length);
}

inline bool isPlainAsciiBlocks(const char* text, std::size_t length) {
  std::size_t i = 0;
#if defined(ZOR_EBUTIL_SSE2)
  const __m128i zero = _mm_setzero_si128();
  // A byte of 0x80 or more has its top bit set in the OR of the blocks; a
  // zero byte makes their unsigned minimum zero. Both are gathered over
  // lines of 64 bytes and looked at once every four lines.
  while (length - i >= 64) {
    __m128i high = zero;
    __m128i low = _mm_set1_epi8(1);
    for (int line = 0; line < 4 && length - i >= 64; ++line, i += 64) {
      const auto* p = reinterpret_cast<const __m128i*>(text + i);
      const __m128i a = _mm_loadu_si128(p), b = _mm_loadu_si128(p + 1);
      const __m128i c = _mm_loadu_si128(p + 2), d = _mm_loadu_si128(p + 3);
      high = _mm_or_si128(high, _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)));
      low = _mm_min_epu8(low, _mm_min_epu8(_mm_min_epu8(a, b), _mm_min_epu8(c, d)));
    }
    if (_mm_movemask_epi8(_mm_or_si128(high, _mm_cmpeq_epi8(low, zero))) != 0) return false;
  }
  for (; length - i >= 16; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    if (_mm_movemask_epi8(_mm_or_si128(a, _mm_cmpeq_epi8(a, zero))) != 0) return false;
  }
#else
  for (; length - i >= 16; i += 8) {
    const auto w = loadWord<std::uint64_t>(text + i);
    if (((w - everyByte<std::uint64_t>(1)) | w) & everyByte<std::uint64_t>(0x80)) return false;
  }
#endif
  return isPlainAsciiTail(text + i, length - i);
}

// Where the VM's modified UTF-8 `bytes` first holds a form that standard
// UTF-8 writes otherwise (C0 80 or a surrogate: isModifiedOnlyForm), or
// `length` when it holds none: then the text is standard UTF-8 byte for
// byte. Sixteen bytes at a time look for the two lead bytes of those forms,
// C0 and ED; an ED of an ordinary character (U+D000..U+D7FF) is looked at
// and passed. The last bytes are tested for any byte of C0 or more first.
inline std::size_t firstModifiedOnlyForm(const char* bytes, std::size_t length) {
  std::size_t i = 0;
#if defined(ZOR_EBUTIL_SSE2)
  const __m128i c0 = _mm_set1_epi8(static_cast<char>(0xC0));
  const __m128i ed = _mm_set1_epi8(static_cast<char>(0xED));
  for (; length - i >= 16; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    auto leads = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, c0), _mm_cmpeq_epi8(block, ed))));
    for (; leads != 0; leads &= leads - 1) {
      const std::size_t at = i + lowestBit(leads);
      if (isModifiedOnlyForm(bytes, length, at)) return at;
    }
  }
#endif
  // A byte of C0 or more has its two top bits set.
  const bool candidates = anyInShortTail(bytes + i, length - i, [](auto w) {
    using Word = decltype(w);
    return (w & static_cast<Word>(w << 1) & everyByte<Word>(0x80)) != 0;
  });
  if (candidates || length - i >= 16) {
    for (; i < length; ++i) {
      if (isModifiedOnlyForm(bytes, length, i)) return i;
    }
  }
  return length;
}

// Reading a text by aligned blocks of sixteen, as strlen does, reads bytes
// past its terminator within the block; a block never crosses into another
// page, so no such read can fault, but the address sanitizer would take it
// for an overflow, and is told not to look.
#if defined(__SANITIZE_ADDRESS__)
#  define ZOR_EBUTIL_WHOLE_BLOCKS __attribute__((no_sanitize_address, noinline))
#elif defined(__clang__) && defined(__has_feature)
#  if __has_feature(address_sanitizer)
#    define ZOR_EBUTIL_WHOLE_BLOCKS __attribute__((no_sanitize_address, noinline))
#  endif
#endif
#if !defined(ZOR_EBUTIL_WHOLE_BLOCKS)
#  define ZOR_EBUTIL_WHOLE_BLOCKS inline
#endif
// The same for a function kept out of line (inline in the linkage sense).
#if defined(__GNUC__)
#  define ZOR_EBUTIL_WHOLE_BLOCKS_OUT_OF_LINE ZOR_EBUTIL_WHOLE_BLOCKS __attribute__((noinline))
#else
#  define ZOR_EBUTIL_WHOLE_BLOCKS_OUT_OF_LINE ZOR_EBUTIL_WHOLE_BLOCKS __declspec(noinline)
#endif

#if defined(ZOR_EBUTIL_SSE2)
// The bytes of one aligned block that are C0 or ED, and those that are zero.
inline unsigned leadBytes(__m128i bytes) {
  const __m128i c0 = _mm_set1_epi8(static_cast<char>(0xC0));
  const __m128i ed = _mm_set1_epi8(static_cast<char>(0xED));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, c0), _mm_cmpeq_epi8(bytes, ed))));
}
inline unsigned zeroBytes(__m128i bytes) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
}

// measureModifiedUtf8 from the start of a text's first C0 or ED on: strlen
// and firstModifiedOnlyForm from there.
inline std::size_t measureFromLead(const char* text, std::size_t lead, std::size_t& first) {
  const std::size_t length = lead + std::strlen(text + lead);
  first = lead + firstModifiedOnlyForm(text + lead, length - lead);
  return length;
}

// One aligned block of a text, `mine` its bytes that belong to the text:
// true, with the length and `first`, when the block holds the terminator or
// a C0 or ED before it.
ZOR_EBUTIL_WHOLE_BLOCKS bool measureBlock(const char* text, const char* block, unsigned mine,
                                          std::size_t& length, std::size_t& first) {
  const __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(block));
  const unsigned ends = zeroBytes(bytes) & mine;
  unsigned leads = leadBytes(bytes) & mine;
  if (ends != 0) leads &= (ends & (0u - ends)) - 1;  // before the terminator
  const auto offset = static_cast<std::size_t>(block - text);
  if (leads != 0) {
    length = measureFromLead(text, offset + lowestBit(leads), first);
    return true;
  }
  if (ends != 0) {
    length = first = offset + lowestBit(ends);
    return true;
  }
  return false;
}

// The rest of measureModifiedUtf8 after its first block: blocks up to a
// 64-byte line, then whole lines (a line never crosses a page either).
ZOR_EBUTIL_WHOLE_BLOCKS_OUT_OF_LINE std::size_t measureLines(const char* text, const char* block,
                                                 std::size_t& first) {
  std::size_t length = 0;
  for (; (reinterpret_cast<std::uintptr_t>(block) & 63) != 0; block += 16) {
    if (measureBlock(text, block, 0xFFFFu, length, first)) return length;
  }
  for (;; block += 64) {
    const auto* line = reinterpret_cast<const __m128i*>(block);
    const __m128i a = _mm_load_si128(line), b = _mm_load_si128(line + 1);
    const __m128i c = _mm_load_si128(line + 2), d = _mm_load_si128(line + 3);
    const __m128i low = _mm_min_epu8(_mm_min_epu8(a, b), _mm_min_epu8(c, d));
    if ((zeroBytes(low) | leadBytes(a) | leadBytes(b) | leadBytes(c) | leadBytes(d)) == 0) continue;
    for (int k = 0; k < 4; ++k) {
      if (measureBlock(text, block + 16 * k, 0xFFFFu, length, first)) return length;
    }
  }
}
#endif

// The length of the VM's zero-terminated modified UTF-8 `text`, with
// `first` set to where it first holds a form to rewrite (its length when
// none): strlen and firstModifiedOnlyForm in one pass. Reading the VM's
// freshly written buffer costs a wait for its stores either way; one pass
// waits once. The first block is looked at here, inline; a longer text
// goes on out of line, and its first C0 or ED hands over to strlen and
// firstModifiedOnlyForm from there.
ZOR_EBUTIL_WHOLE_BLOCKS std::size_t measureModifiedUtf8(const char* text, std::size_t& first) {
#if defined(ZOR_EBUTIL_SSE2)
  const auto misalignment = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(text) & 15);
  const char* block = text - misalignment;
  std::size_t length = 0;
  if (measureBlock(text, block, 0xFFFFu << misalignment, length, first)) return length;
  return measureLines(text, block + 16, first);
#else
  const std::size_t length = std::strlen(text);
  first = firstModifiedOnlyForm(text, length);
  return length;
#endif
}

// The VM's modified UTF-8 `bytes` as standard UTF-8, as modifiedUtf8ToUtf8
// makes it, for text whose first form to rewrite is at `first`: what lies
// between the forms is copied as it stands, into a buffer sized once. The
// VM's forms only shrink (C0 80 to one byte, a surrogate pair of six bytes to
// four, a lone surrogate of three to U+FFFD's three); room for anything else
// (a byte that starts no unit, three bytes of U+FFFD) is made as it comes.
inline void rewriteModifiedUtf8(const char* bytes, std::size_t length, std::size_t first,
                                std::string& out) {
  out.resize(length);
  std::memcpy(&out[0], bytes, first);
  std::size_t put = first;
  for (std::size_t at = first; at < length;) {
    const long code = nextModifiedUtf8CodePoint(bytes, length, at);
    const std::size_t next = at + firstModifiedOnlyForm(bytes + at, length - at);
    const std::size_t needed = put + 4 + (next - at);
    if (needed > out.size()) out.resize(needed + (length - next));
    put += static_cast<std::size_t>(putUtf8(
        code < 0 ? kReplacementCharacter : static_cast<unsigned long>(code), &out[put]));
    std::memcpy(&out[put], bytes + at, next - at);
    put += next - at;
    at = next;
  }
  out.resize(put);
}

// The standard UTF-8 `text` as UTF-16 into `units` (room for `length`),
// each malformed part as one U+FFFD where Java's decoder puts one; returns
// the number of units. Runs of ASCII are widened sixteen bytes at a time.
inline std::size_t decodeUtf8(const char* text, std::size_t length, std::uint16_t* units) {
  std::size_t count = 0;
  std::size_t i = 0;
#if defined(ZOR_EBUTIL_SSE2)
  const __m128i zero = _mm_setzero_si128();
#endif
  while (i < length) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
#if defined(ZOR_EBUTIL_SSE2)
      if (length - i >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        if (_mm_movemask_epi8(block) == 0) {
          auto* out = reinterpret_cast<__m128i*>(units + count);
          _mm_storeu_si128(out, _mm_unpacklo_epi8(block, zero));
          _mm_storeu_si128(out + 1, _mm_unpackhi_epi8(block, zero));
          i += 16;
          count += 16;
          continue;
        }
      }
#endif
      units[count++] = byte;
      ++i;
      continue;
    }
    const long code = nextUtf8CodePoint(text, length, i);
    count += static_cast<std::size_t>(
        putUtf16(code < 0 ? kReplacementCharacter : static_cast<unsigned long>(code), units + count));
  }
  return count;
}

}  // namespace zor_ebutil_detail

#endif
