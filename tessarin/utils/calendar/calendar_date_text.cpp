#include "tessarin/utils/calendar/calendar_date_text.h"

#include "core/errors.h"
#include "tessarin/l10n/arabic_digits.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/day_key_helper.h"

namespace tessarin {

platform::HijriDate hijriFor(const core::DateTime& date, int64_t hijriOffset) {
  core::DateTime day = addCalendarDays(date.toLocal(), hijriOffset);
  return platform::UmmAlQura::fromGregorian(day.year(), day.month(), day.day());
}

std::string localizeCalendarDigitsForLanguage(std::string_view languageCode, std::string_view text) {
  std::string_view language = languageCode.substr(0, languageCode.find_first_of("_-"));
  if (language != "ar") return std::string(text);
  return ArabicDigitSetting::current().localize(text);
}

std::string localizeCalendarDigits(ui::BuildContext& context, std::string_view text) {
  auto* l10n = AppLocalizations::of(context);
  if (l10n == nullptr) throw core::StateError("localizeCalendarDigits: no text catalogue above this view");
  return localizeCalendarDigitsForLanguage(l10n->localeName, text);
}

}  // namespace tessarin
