/*
 * Trims, counts and parses text by working directly on UTF-8 bytes. Trimming validates the text
 * first, then decodes one scalar at a time from each end and returns a view into the caller's
 * buffer, which must outlive the result.
 */
#include "ios/Shared/text.h"

#include <cstdint>
#include <optional>

#include "core/utf8.h"

namespace ios {

namespace {

bool isWhiteSpace(uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// The scalar that starts at `i` of valid UTF-8 and its length.
std::pair<uint32_t, size_t> scalarAt(std::string_view s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return {b, 1};
  const size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
  // Keeps the payload bits of the lead byte. For E3 80 80, n is 3 and the mask 0x0F, so c goes
  // 0x3, 0xC0, 0x3000.
  uint32_t c = b & (0xFF >> (n + 1));
  for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return {c, n};
}

}  // namespace

std::string_view trimmedWhitespaceAndNewlines(std::string_view text) {
  // scalarAt does no bounds checks, so only valid text may reach it.
  if (!core::isValidUtf8(text)) {
    auto ascii = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && ascii(text.front())) text.remove_prefix(1);
    while (!text.empty() && ascii(text.back())) text.remove_suffix(1);
    return text;
  }
  while (!text.empty()) {
    auto [c, n] = scalarAt(text, 0);
    if (!isWhiteSpace(c)) break;
    text.remove_prefix(n);
  }
  while (!text.empty()) {
    // Steps back over continuation bytes (10xxxxxx) to the last scalar's lead byte.
    size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    auto [c, n] = scalarAt(text, start);
    if (!isWhiteSpace(c)) break;
    text.remove_suffix(n);
  }
  return text;
}

size_t scalarCount(std::string_view text) {
  size_t n = 0;
  for (char ch : text) {
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
  }
  return n;
}

std::optional<int64_t> signedDecimalInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Gathered as a negative number, which reaches one further than a positive one.
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const int d = c - '0';
    // Division truncates toward zero, so this refuses exactly the steps that would pass INT64_MIN:
    // after 922337203685477580 a digit 8 fits and a 9 does not.
    if (v < (INT64_MIN + d) / 10) return std::nullopt;
    v = v * 10 - d;
  }
  if (negative) return v;
  // Its positive counterpart does not fit in 64 bits.
  if (v == INT64_MIN) return std::nullopt;
  return -v;
}

}  // namespace ios
