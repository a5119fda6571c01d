/*
 * Picks plain or exponent notation by magnitude, lets std::to_chars write the shortest digits,
 * then patches the text.
 */
#include "mirvex/src/internal/number_text.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace mirvex {

std::string numberText(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  char buffer[400];
  double magnitude = std::fabs(x);
  // Zero is kept out of the exponent form, so 0 gives "0.0" and −0 gives "-0.0".
  bool scientific = magnitude != 0 && (magnitude < 1e-6 || magnitude >= 1e21);
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x,
                                 scientific ? std::chars_format::scientific : std::chars_format::fixed);
  if (ec != std::errc()) return std::to_string(x);
  std::string s(buffer, end);
  if (scientific) {
    // "1e-07" → "1e-7", "1.5e+21" stays.
    auto e = s.find('e');
    // Past the 'e' and the sign, which to_chars writes for positive exponents too.
    size_t digits = e + 2;
    while (digits + 1 < s.size() && s[digits] == '0') s.erase(digits, 1);
    return s;
  }
  // Fixed notation writes a whole number bare: 15 arrives as "15".
  if (s.find('.') == std::string::npos) s += ".0";
  return s;
}

}  // namespace mirvex
