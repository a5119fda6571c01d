#pragma once
// The calendar's date texts: the Hijri date of a Gregorian day under the user's Hijri offset,
// and the digits of a text in the numbering system an Arabic reader chose. Stateless.

#include <string>
#include <string_view>

#include "core/date_time.h"
#include "platform/intl.h"

namespace ui {
class BuildContext;
}

namespace tessarin {

// The Umm al-Qura date of the date's own calendar day moved by `hijriOffset` calendar days (a
// clock change on the way never moves the result). Fails with core::ArgumentError outside the
// table's years.
platform::HijriDate hijriFor(const core::DateTime& date, int64_t hijriOffset = 0);

// For a language code whose language part (before the first "_" or "-") is exactly "ar": the
// text with every number rewritten in ArabicDigitSetting's digits; any other language: the text.
std::string localizeCalendarDigitsForLanguage(std::string_view languageCode, std::string_view text);

// The same for the language of the context's text catalogue (which must be there).
std::string localizeCalendarDigits(ui::BuildContext& context, std::string_view text);

}  // namespace tessarin
