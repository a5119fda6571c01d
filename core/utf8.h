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

}  // namespace core
