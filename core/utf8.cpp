/*
 * Checks, repairs and writes UTF-8, and escapes text for message lines. leadOf gives the bounds
 * for a sequence's second byte, scan applies them to one sequence, and isValidUtf8 and
 * utf8Repaired walk the input by the lengths scan returns. escapedText has isValidUtf8 judge each
 * multi-byte piece before it decodes it, and quotedValue cuts a long value before passing it to
 * escapedText. No state is kept between calls.
 */
#include "core/utf8.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace core {

namespace {

struct Lead {
  size_t extra;              // continuation bytes after the lead; 0 for an invalid lead
  unsigned char lo, hi;      // the allowed range of the second byte
};

// The second byte alone settles the special cases: E0 80 80 is overlong and fails because 80 is
// below A0, ED A0 80 is a surrogate and fails because A0 is above 9F, and F4 90 would pass
// U+10FFFF. C0, C1, F5 to FF and lone continuation bytes fall through to the invalid lead.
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
  // A bad second byte is not consumed, as it may itself start a sequence. E0 80 80 thus gives
  // three faults of length 1.
  if (k >= n || p[k] < lead.lo || p[k] > lead.hi) return 1;
  ++k;
  for (size_t left = lead.extra - 1; left > 0; --left, ++k) {
    // From the third byte on, any continuation byte will do. For E2 82 'x' this returns 2, so 'x'
    // is read next on its own.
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
      // The mask tests the top bit of all eight bytes, so byte order does not matter. On a hit i
      // stays at the block's start, and scan goes on from there one sequence at a time.
      if (word & 0x8080808080808080ull) break;
      i += 8;
    }
    // The runs may have used up the input, and scan reads p[i] without a check.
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
    // scan returns at least 1 even for a fault, so the loop always moves on.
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

std::string escapedText(std::string_view text) {
  std::string out;
  char code[16];
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // When the check fails only the lead is escaped, and the bytes after it are looked at afresh:
    // E2 82 at the end becomes \xe2 and then \x82.
    if (n > 1 && (i + n > text.size() || !isValidUtf8(text.substr(i, n)))) n = 0;
    if (n == 0) {
      std::snprintf(code, sizeof code, "\\x%02x", unsigned(c));
      out += code;
      ++i;
      continue;
    }
    if (n == 1) {
      if (c == '\n') {
        out += "\\n";
      } else if (c == '\t') {
        out += "\\t";
      } else if (c == '\r') {
        out += "\\r";
      } else if (c < 0x20 || c == 0x7F) {
        std::snprintf(code, sizeof code, "\\x%02x", unsigned(c));
        out += code;
      } else {
        out += char(c);
      }
      ++i;
      continue;
    }
    // C1 controls (U+0080 to U+009F) and the bidirectional embeddings, overrides and isolates.
    char32_t cp = n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    if ((cp >= 0x80 && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) ||
        cp == 0x200E || cp == 0x200F || cp == 0x061C) {
      std::snprintf(code, sizeof code, "\\u%04x", unsigned(cp));
      out += code;
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
  return out;
}

std::string quotedValue(std::string_view value) {
  constexpr size_t kShown = 40, kLongest = 60;
  size_t characters = 0, cut = value.size();
  for (size_t i = 0; i < value.size(); ++i) {
    if ((static_cast<unsigned char>(value[i]) & 0xC0) == 0x80) continue;
    // The cut is the byte offset where the 41st character starts, so no sequence is split. A value
    // of 50 characters is still shown whole; one of 61 is cut to 40.
    if (characters == kShown) cut = i;
    ++characters;
  }
  if (characters <= kLongest) return "'" + escapedText(value) + "'";
  return "'" + escapedText(value.substr(0, cut)) + "\u2026' (" + std::to_string(characters) + " characters)";
}

}  // namespace core
