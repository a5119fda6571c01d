/*
 * Holds the process-wide default locale behind a mutex and hands out date formats from a small
 * store per thread. A request for a pattern or skeleton first settles the digits of its locale,
 * then looks for a kept format with the same four properties, and makes one only when none
 * matches. The two stores differ in sharing: the locale is seen by every thread, the formats only
 * by their own.
 */
#include "tessarin/l10n/formatting_locale.h"

#include <deque>
#include <mutex>

#include "core/ascii.h"
#include "tessarin/l10n/arabic_digits.h"
#include "ui/foundation/locale.h"

namespace tessarin {
namespace {

std::mutex mutex;
std::string& current() {
  static std::string locale = "en";
  return locale;
}

}  // namespace

std::string FormattingLocale::defaultLocale() {
  std::lock_guard lock(mutex);
  // Returned as a copy made under the lock, so a later setDefaultLocale cannot change it in the
  // caller's hands.
  return current();
}

void FormattingLocale::setDefaultLocale(std::string locale) {
  std::lock_guard lock(mutex);
  current() = std::move(locale);
}

namespace {

struct KeptFormat {
  bool skeleton = false;
  std::string text, locale;
  platform::Digits digits = platform::Digits::latin;
  platform::DateFormat format;
};

const platform::DateFormat& keptFormat(bool skeleton, std::string_view text, std::string_view locale) {
  thread_local std::deque<KeptFormat> kept;  // a reference stays good while its entry is kept
  // Digits are read at every call and belong to the key, so after a change of the Arabic digit
  // setting an old format no longer matches.
  const platform::Digits digits = FormattingLocale::digitsFor(locale);
  for (const auto& k : kept) {
    if (k.skeleton == skeleton && k.digits == digits && k.text == text && k.locale == locale) return k.format;
  }
  platform::DateFormat made = skeleton ? platform::DateFormat::skeleton(text, locale, digits)
                                       : platform::DateFormat::pattern(text, locale, digits);
  constexpr size_t kKept = 8;
  // The oldest entry made goes first; a hit does not renew an entry. Adding and removing at the
  // ends of a deque leaves references to the other entries valid, which a vector would not.
  if (kept.size() >= kKept) kept.pop_front();
  kept.push_back({skeleton, std::string(text), std::string(locale), digits, std::move(made)});
  return kept.back().format;
}

}  // namespace

const platform::DateFormat& FormattingLocale::pattern(std::string_view pattern, std::string_view locale) {
  return keptFormat(false, pattern, locale);
}

const platform::DateFormat& FormattingLocale::skeleton(std::string_view skeleton, std::string_view locale) {
  return keptFormat(true, skeleton, locale);
}

platform::Digits FormattingLocale::digitsFor(std::string_view locale) {
  // Only the part before the first "_" or "-" counts: "ar_EG" gives "ar", and a name without
  // either is taken whole.
  bool arabic =
      ui::canonicalLanguageCode(core::asciiLower(locale.substr(0, locale.find_first_of("_-")))) == "ar";
  return arabic && ArabicDigitSetting::current() == ArabicDigits::arabicIndic ? platform::Digits::arabicIndic
                                                                              : platform::Digits::latin;
}

}  // namespace tessarin
