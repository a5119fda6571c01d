/*
 * Turns catalogue strings into spans for drawing and adapts strings to a language's script.
 * messageSpans passes private-use characters into a message and then walks the result code point
 * by code point, swapping them for the caller's spans; emphasisSpans cuts a text at its "<em>"
 * marks instead. The decoder at the top serves both messageSpans and the Turkish step of
 * localeUpperCase, and reports where each character ends so that original bytes can be copied.
 */
#include "tessarin/l10n/localized_text.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "core/utf8.h"
#include "ui/widgets/localizations.h"

namespace tessarin {
namespace {

// One code point at `i` (advancing it); malformed bytes count as one replacement each.
char32_t nextCodePoint(std::string_view s, size_t& i) {
  auto c = static_cast<unsigned char>(s[i]);
  int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  // Covers a stray continuation byte and a sequence cut off by the end of the text. Stepping one
  // byte ensures progress and lets decoding resume at the next byte.
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  // Keeps the payload bits of the lead byte. For U+E000 (EE 80 80) that is 0xE, and two shifts by
  // 6 give 0xE000.
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < len; ++k) {
    auto cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += len;
  return cp;
}

}  // namespace

std::vector<std::shared_ptr<const ui::TextSpan>> emphasisSpans(std::string_view text, const ui::TextStyle& emphasis,
                                                               std::optional<ui::TextStyle> style) {
  static constexpr std::string_view kOpen = "<em>", kClose = "</em>";
  std::vector<std::shared_ptr<const ui::TextSpan>> out;
  size_t last = 0;
  while (true) {
    size_t open = text.find(kOpen, last);
    if (open == std::string_view::npos) break;
    size_t close = text.find(kClose, open + kOpen.size());
    // An opening mark without a closing one is left in the text and comes out literally in the
    // last span.
    if (close == std::string_view::npos) break;
    if (open > last) out.push_back(std::make_shared<ui::TextSpan>(std::string(text.substr(last, open - last)), style));
    size_t inner = open + kOpen.size();
    out.push_back(std::make_shared<ui::TextSpan>(std::string(text.substr(inner, close - inner)), emphasis));
    last = close + kClose.size();
  }
  if (last < text.size()) out.push_back(std::make_shared<ui::TextSpan>(std::string(text.substr(last)), style));
  return out;
}

std::string placeholderCharacter(size_t i) {
  std::string s;
  core::appendUtf8(s, char32_t(0xE000 + i));
  return s;
}

std::vector<ui::InlineSpanPtr> messageSpans(const std::function<std::string(const std::vector<std::string>&)>& message,
                                            const std::vector<ui::InlineSpanPtr>& spans) {
  std::vector<std::string> placeholders;
  for (size_t i = 0; i < spans.size(); ++i) placeholders.push_back(placeholderCharacter(i));
  std::string text = message(placeholders);
  std::vector<ui::InlineSpanPtr> out;
  std::string plain;
  for (size_t i = 0; i < text.size();) {
    size_t start = i;
    char32_t cp = nextCodePoint(text, i);
    // A private-use character beyond the given spans stays ordinary text. With two spans, U+E001
    // is replaced and U+E002 is kept.
    if (cp >= 0xE000 && cp - 0xE000 < spans.size()) {
      if (!plain.empty()) {
        out.push_back(std::make_shared<ui::TextSpan>(plain));
        plain.clear();
      }
      // Chosen by the character's number and not by position, so a translation may reorder or
      // repeat placeholders.
      out.push_back(spans[cp - 0xE000]);
    } else {
      // Copies the source bytes, not the decoded value, so malformed input passes through
      // unchanged.
      plain.append(text, start, i - start);
    }
  }
  if (!plain.empty()) out.push_back(std::make_shared<ui::TextSpan>(plain));
  return out;
}

std::string localeUpperCase(std::string_view text, std::string_view languageCode) {
  std::string source(text);
  // Must come before the general mapping, which would turn i into a dotless I.
  if (languageCode == "tr") {
    std::string mapped;
    for (size_t i = 0; i < source.size();) {
      size_t start = i;
      char32_t cp = nextCodePoint(source, i);
      if (cp == U'i') {
        mapped += "\u0130";
      } else if (cp == U'\u0131') {
        mapped += "I";
      } else {
        mapped.append(source, start, i - start);
      }
    }
    source = std::move(mapped);
  }
  std::string out;
  // The root locale keeps the result independent of the device's language.
  icu::UnicodeString::fromUTF8(source).toUpper(icu::Locale::getRoot()).toUTF8String(out);
  return out;
}

std::string fixedLeftToRight(std::string text, std::string_view languageCode) {
  // An empty text stays empty instead of becoming two invisible marks.
  if (text.empty() || ui::textDirectionOfLanguage(std::string(languageCode)) != ui::TextDirection::rtl) return text;
  return "\u2066" + text + "\u2069";
}

}  // namespace tessarin
