/*
 * Rewrites the numbers in a text into one digit set and keeps the process-wide choice of that set.
 * localize() walks the bytes, asks charAt() what stands at each position, and uses the returned
 * index to pick the replacement from the target table. The choice is one atomic byte, which
 * refreshFromDevice() sets from the host's answer.
 */
#include "tessarin/l10n/arabic_digits.h"

#include <array>

#include "core/json.h"
#include "platform/channels.h"

namespace tessarin {

namespace {

// The thirteen characters of each set, in one order: ten digits, decimal separator, group
// separator, percent sign.
constexpr std::array<std::string_view, 13> kWestern = {"0", "1", "2", "3", "4", "5", "6",
                                                       "7", "8", "9", ".", ",", "%"};
constexpr std::array<std::string_view, 13> kArabicIndic = {"\u0660", "\u0661", "\u0662", "\u0663", "\u0664",
                                                           "\u0665", "\u0666", "\u0667", "\u0668", "\u0669",
                                                           "\u066B", "\u066C", "\u066A"};

enum class Role { none, digit, separator, percent };

// The character at `i`: its index in the sets (−1 when it is in neither), its role and its length.
struct Char {
  int index = -1;
  Role role = Role::none;
  size_t length = 1;
};

Char charAt(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c >= '0' && c <= '9') return {c - '0', Role::digit, 1};
  if (c == '.') return {10, Role::separator, 1};
  if (c == ',') return {11, Role::separator, 1};
  if (c == '%') return {12, Role::percent, 1};
  // U+0660..U+066C are D9 A0..D9 AC.
  if (c == 0xD9 && i + 1 < s.size()) {
    unsigned char d = static_cast<unsigned char>(s[i + 1]);
    // The bytes D9 A3 give index 3, so U+0663 becomes "3" with the western table.
    if (d >= 0xA0 && d <= 0xA9) return {d - 0xA0, Role::digit, 2};
    if (d == 0xAB) return {10, Role::separator, 2};
    if (d == 0xAC) return {11, Role::separator, 2};
    if (d == 0xAA) return {12, Role::percent, 2};
  }
  return {};
}

}  // namespace

ArabicDigits ArabicDigits::fromNumberingSystem(std::optional<std::string_view> name) {
  return name && *name == "arab" ? arabicIndic : western;
}

std::string ArabicDigits::localize(std::string_view text) const {
  const auto& target = value_ == arabicIndic ? kArabicIndic : kWestern;
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  size_t i = 0;
  while (i < text.size()) {
    Char c = charAt(text, i);
    // A separator or percent sign outside a number lands here too: ".5" keeps its dot and only the
    // 5 is rewritten. Other multi-byte characters are copied one byte at a time.
    if (c.role != Role::digit) {
      out.push_back(text[i]);
      ++i;
      continue;
    }
    // A number: digits, then (separator digits)*, then an optional percent sign.
    auto put = [&](const Char& ch) { out.append(target[ch.index]); };
    while (i < text.size() && (c = charAt(text, i)).role == Role::digit) {
      put(c);
      i += c.length;
    }
    while (i < text.size()) {
      Char sep = charAt(text, i);
      // "1,234.5" goes round this loop twice; in "12." it stops at once and the outer loop copies
      // the dot. The length test keeps charAt() inside the text.
      if (sep.role != Role::separator || i + sep.length >= text.size() ||
          charAt(text, i + sep.length).role != Role::digit) {
        break;
      }
      put(sep);
      i += sep.length;
      while (i < text.size() && (c = charAt(text, i)).role == Role::digit) {
        put(c);
        i += c.length;
      }
    }
    // The sign must follow directly: in "50 %" the space ends the number and the sign stays as it
    // is.
    if (i < text.size() && (c = charAt(text, i)).role == Role::percent) {
      put(c);
      i += c.length;
    }
  }
  return out;
}

std::string_view ArabicDigits::name() const { return value_ == arabicIndic ? "arabicIndic" : "western"; }

std::string ArabicDigits::toString() const { return "ArabicDigits." + std::string(name()); }

std::atomic<uint8_t> ArabicDigitSetting::value_{ArabicDigits::western};

ArabicDigits ArabicDigitSetting::current() {
  return static_cast<ArabicDigits::Value>(value_.load(std::memory_order_relaxed));
}

bool ArabicDigitSetting::apply(ArabicDigits digits) {
  // The exchange stores the new value and returns the old one in a single step, so concurrent
  // callers each compare with the value they replaced.
  return value_.exchange(static_cast<ArabicDigits::Value>(digits), std::memory_order_relaxed) != digits;
}

runtime::Future<bool> ArabicDigitSetting::refreshFromDevice() {
  std::optional<std::string> name;
  try {
    auto asking = platform::MethodChannel(kChannel).invokeMethod("readNumberingSystem");
    core::Json answer = co_await asking;
    // An answer that is not a string leaves the name empty, which means western and replaces an
    // earlier arabicIndic.
    if (answer.is_string()) name = answer.get<std::string>();
  } catch (const platform::PlatformException&) {
  } catch (const platform::MissingPluginException&) {
  }
  co_return apply(ArabicDigits::fromNumberingSystem(name));
}

}  // namespace tessarin
