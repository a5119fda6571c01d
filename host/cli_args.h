#pragma once
// The host's strict readers of command-line values.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace host {

// A whole decimal number (strtod), nothing after it.
inline bool parseNumber(std::string_view text, double& out) {
  std::string s(text);
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0';
}

// A whole decimal integer with an optional sign, at most 18 digits.
inline bool parseInteger(std::string_view text, int64_t& out) {
  if (text.empty() || text.size() > 18) return false;
  size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  if (i == text.size()) return false;
  int64_t v = 0;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
    v = v * 10 + (text[k] - '0');
  }
  out = text[0] == '-' ? -v : v;
  return true;
}

}  // namespace host
