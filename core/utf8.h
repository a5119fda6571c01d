#pragma once
// UTF-8 as RFC 3629 has it (no overlong forms, no encoded surrogates, nothing above U+10FFFF).
// Callers choose what invalid input means to them: refusal (isValidUtf8) or replacement
// (utf8Repaired); neither is done for them.

#include <string>
#include <string_view>

namespace core {

// No sequence in the bytes is invalid.
bool isValidUtf8(std::string_view bytes);
// The bytes with every invalid sequence replaced by U+FFFD (one for each maximal invalid
// prefix, as the Unicode standard recommends); valid text comes back unchanged.
std::string utf8Repaired(std::string_view bytes);
// Appends one code point as one to four bytes. Surrogates are written as their own three
// bytes; the caller decides whether that may happen.
void appendUtf8(std::string& out, char32_t cp);

// Text shown in a message line: what would break or drive the line written as escapes, control
// characters ("\n", "\x07"), bytes that are not UTF-8 ("\xff"), C1 controls and direction
// marks, overrides and isolates ("\u202e"). Text without them comes back as it is.
std::string escapedText(std::string_view text);
// A value as a refusal quotes it: in single quotes, escaped as above, and cut after its first 40
// characters when it has more than 60 ("'12345…' (131000 characters)"), so that the refusal
// stays one readable line.
std::string quotedValue(std::string_view value);

}  // namespace core
