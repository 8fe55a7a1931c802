// The text codec over any bytes: decoding never reads past the text and
// always moves on; what it makes of any bytes is well formed; well-formed
// text crosses both ways unchanged; every UTF-16 text crosses modified UTF-8
// and back; a cut by whole characters keeps UTF-8 text UTF-8. The
// conversions' fast courses (jni/detail/utf_scan.h) give what the plain
// conversions give.

#include <cstdint>
#include <string>
#include <vector>

#include "base/detail/utf.h"
#include "fuzz_input.h"
#include "jni/detail/utf_scan.h"

namespace {

using zor_ebutil_detail::Malformed;
using zor_ebutil_detail::Utf16;

bool strictlyUtf8(const std::string& bytes) {
  Utf16 units;
  return zor_ebutil_detail::utf8ToUtf16(bytes.data(), bytes.size(), units, Malformed::Fail);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // Each step moves by one to four bytes and stays within the text.
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t before = i;
    const long code = zor_ebutil_detail::nextUtf8CodePoint(bytes.data(), bytes.size(), i);
    ZOR_FUZZ_CHECK(i > before && i - before <= 4 && i <= bytes.size());
    ZOR_FUZZ_CHECK(code < 0x110000 && !zor_ebutil_detail::isSurrogate(static_cast<unsigned long>(code)));
  }

  // Any bytes decode (with U+FFFD); what they give encodes to UTF-8 that
  // decodes strictly to the same units. Bytes that decode strictly are
  // given back exactly.
  Utf16 units;
  ZOR_FUZZ_CHECK(zor_ebutil_detail::utf8ToUtf16(bytes.data(), bytes.size(), units));
  std::string encoded;
  ZOR_FUZZ_CHECK(zor_ebutil_detail::utf16ToUtf8(units.data(), units.size(), encoded,
                                                Malformed::Fail));
  Utf16 again;
  ZOR_FUZZ_CHECK(zor_ebutil_detail::utf8ToUtf16(encoded.data(), encoded.size(), again,
                                                Malformed::Fail) &&
                 again == units);
  if (strictlyUtf8(bytes)) ZOR_FUZZ_CHECK(encoded == bytes);

  // The bytes as UTF-16 units (pairs of bytes): any of them, lone surrogates
  // included, cross modified UTF-8 and back, without a zero byte between.
  Utf16 raw(bytes.size() / 2);
  for (std::size_t k = 0; k < raw.size(); ++k) {
    raw[k] = static_cast<std::uint16_t>(data[2 * k] | (data[2 * k + 1] << 8));
  }
  const std::string modified = zor_ebutil_detail::utf16ToModifiedUtf8(raw.data(), raw.size());
  ZOR_FUZZ_CHECK(modified.find('\0') == std::string::npos);
  Utf16 back;
  ZOR_FUZZ_CHECK(zor_ebutil_detail::modifiedUtf8ToUtf16(modified.data(), modified.size(), back,
                                                        Malformed::Fail) &&
                 back == raw);
  // The fast courses of toStdString: one pass finds the length and the first
  // form to rewrite, and the rewrite from there is the whole conversion's.
  std::string plain;
  zor_ebutil_detail::modifiedUtf8ToUtf8(modified.data(), modified.size(), plain);
  const std::size_t first = zor_ebutil_detail::firstModifiedOnlyForm(modified.data(), modified.size());
  ZOR_FUZZ_CHECK(first <= modified.size());
  std::size_t measuredFirst = 0;
  ZOR_FUZZ_CHECK(zor_ebutil_detail::measureModifiedUtf8(modified.c_str(), measuredFirst) ==
                     modified.size() &&
                 measuredFirst == first);
  if (first == modified.size()) {
    ZOR_FUZZ_CHECK(plain == modified);
  } else {
    std::string rewritten;
    zor_ebutil_detail::rewriteModifiedUtf8(modified.data(), modified.size(), first, rewritten);
    ZOR_FUZZ_CHECK(rewritten == plain);
    ZOR_FUZZ_CHECK(plain.compare(0, first, modified, 0, first) == 0);
  }

  // The fast courses of toJavaString: ASCII without a zero byte is told
  // exactly, and the decoding is the codec's.
  bool ascii = true;
  for (unsigned char b : bytes) ascii = ascii && b != 0 && b < 0x80;
  ZOR_FUZZ_CHECK(zor_ebutil_detail::isPlainAscii(bytes.data(), bytes.size()) == ascii);
  std::vector<std::uint16_t> fast(bytes.size() + 1);
  fast.resize(zor_ebutil_detail::decodeUtf8(bytes.data(), bytes.size(), fast.data()));
  ZOR_FUZZ_CHECK(fast == units);

  // Standard UTF-8 of the same units (lone surrogates replaced) is well formed.
  std::string standard;
  ZOR_FUZZ_CHECK(zor_ebutil_detail::utf16ToUtf8(raw.data(), raw.size(), standard));
  ZOR_FUZZ_CHECK(strictlyUtf8(standard));

  // A cut of well-formed text by whole characters stays well formed, and
  // leaves out at most the three bytes of a started character.
  for (std::size_t end = 0; end <= encoded.size(); end += 1 + end / 8) {
    const std::size_t cut = zor_ebutil_detail::wholeCharacterEnd(encoded.data(), end);
    ZOR_FUZZ_CHECK(cut <= end && end - cut <= 3);
    ZOR_FUZZ_CHECK(strictlyUtf8(encoded.substr(0, cut)));
  }
  return 0;
}
