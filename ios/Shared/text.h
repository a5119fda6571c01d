#pragma once
// Small text helpers of the extensions' readers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ios {

// The text without white space and line breaks (Unicode's White_Space) at either end.
// Text that is not valid UTF-8 is trimmed of ASCII white space only.
std::string_view trimmedWhitespaceAndNewlines(std::string_view text);
// The number of Unicode scalar values of UTF-8 text (of bytes that begin a sequence, when it
// is not valid).
size_t scalarCount(std::string_view text);
// A whole text of an optional "+" or "-" and decimal digits within 64 bits; nothing else.
std::optional<int64_t> signedDecimalInteger(std::string_view text);

}  // namespace ios
