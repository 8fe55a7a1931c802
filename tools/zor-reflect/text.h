// Text: the command line's UTF-8 into the VM's modified UTF-8, and the VM's
// modified UTF-8 out as escaped UTF-8 text or JSON strings.
#pragma once

#include <string>
#include <vector>

namespace zor_reflect {

/// Appends the UTF-8 bytes of code point `cp` to `out`.
void appendUtf8(std::string& out, unsigned long cp);

/// UTF-8 text as the VM's modified UTF-8 into `out` (U+0000 as C0 80,
/// characters beyond the BMP as surrogate pairs). False for text that is not
/// well-formed UTF-8 (overlong forms, surrogates, beyond U+10FFFF).
bool toModifiedUtf8(const std::string& in, std::string& out);

/// The code points of modified UTF-8 text from the VM, surrogate pairs joined;
/// a lone surrogate stays as it is, a malformed byte becomes U+FFFD. Plain
/// UTF-8 beyond the BMP (zor-reflect's own messages) is read too.
std::vector<unsigned long> decodeModifiedUtf8(const std::string& text);

/// Whether every byte of `text` is ASCII.
bool isAscii(const std::string& text);

/// Text for a terminal: UTF-8 with control characters, backslashes, lone
/// surrogates and line separators escaped (\n, \t, \\, \xHH, \uHHHH),
/// so that what a name holds can never pass for another line or key of the
/// answer. Without `backslashes` a backslash stays as it is (a message on
/// stderr, which may name a Windows path, needs only to stay one line).
std::string plainText(const std::string& modified, bool backslashes = true);

/// Appends `modified` to `out` as a JSON string, quotes included.
void appendJson(std::string& out, const std::string& modified);

/// `modified` as a JSON string, quotes included.
std::string jsonString(const std::string& modified);

/// `modified` in single quotes, for a message. Messages hold the text they
/// quote as it is; it is escaped once, where the message is written.
inline std::string inQuotes(const std::string& modified) { return "'" + modified + "'"; }

}  // namespace zor_reflect
