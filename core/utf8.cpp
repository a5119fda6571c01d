#include "core/utf8.h"

#include <cstdint>
#include <cstring>

namespace core {

namespace {

struct Lead {
  size_t extra;              // continuation bytes after the lead; 0 for an invalid lead
  unsigned char lo, hi;      // the allowed range of the second byte
};

Lead leadOf(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF) return {1, 0x80, 0xBF};
  if (c == 0xE0) return {2, 0xA0, 0xBF};
  if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return {2, 0x80, 0xBF};
  if (c == 0xED) return {2, 0x80, 0x9F};
  if (c == 0xF0) return {3, 0x90, 0xBF};
  if (c >= 0xF1 && c <= 0xF3) return {3, 0x80, 0xBF};
  if (c == 0xF4) return {3, 0x80, 0x8F};
  return {0, 0, 0};
}

// How far the sequence at i reads correctly: its whole length when valid (RFC 3629: no
// overlong forms, no encoded surrogates, nothing above U+10FFFF), else the maximal prefix
// that one U+FFFD replaces (at least the first byte).
size_t scan(const unsigned char* p, size_t n, size_t i, bool& valid) {
  unsigned char c = p[i];
  valid = true;
  if (c < 0x80) return 1;
  Lead lead = leadOf(c);
  valid = false;
  if (lead.extra == 0) return 1;
  size_t k = i + 1;
  if (k >= n || p[k] < lead.lo || p[k] > lead.hi) return 1;
  ++k;
  for (size_t left = lead.extra - 1; left > 0; --left, ++k) {
    if (k >= n || (p[k] & 0xC0) != 0x80) return k - i;
  }
  valid = true;
  return k - i;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  bool valid = true;
  for (size_t i = 0; i < n && valid;) {
    // Runs of ASCII eight bytes at a time: stored texts (logs, records) are mostly ASCII.
    while (i + 8 <= n) {
      uint64_t word;
      std::memcpy(&word, p + i, 8);
      if (word & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i < n) i += scan(p, n, i, valid);
  }
  return valid;
}

std::string utf8Repaired(std::string_view bytes) {
  if (isValidUtf8(bytes)) return std::string(bytes);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::string out;
  out.reserve(bytes.size() + 8);
  for (size_t i = 0; i < bytes.size();) {
    bool valid = true;
    size_t len = scan(p, bytes.size(), i, valid);
    if (valid) {
      out.append(bytes.substr(i, len));
    } else {
      out.append("\xEF\xBF\xBD");
    }
    i += len;
  }
  return out;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace core
