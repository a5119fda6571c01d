#include "tessarin/l10n/formatting_locale.h"

#include <mutex>

#include "tessarin/l10n/arabic_digits.h"
#include "tessarin/utils/text.h"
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
  return current();
}

void FormattingLocale::setDefaultLocale(std::string locale) {
  std::lock_guard lock(mutex);
  current() = std::move(locale);
}

platform::Digits FormattingLocale::digitsFor(std::string_view locale) {
  bool arabic = ui::canonicalLanguageCode(asciiLower(locale.substr(0, locale.find_first_of("_-")))) == "ar";
  return arabic && ArabicDigitSetting::current() == ArabicDigits::arabicIndic ? platform::Digits::arabicIndic
                                                                              : platform::Digits::latin;
}

}  // namespace tessarin
