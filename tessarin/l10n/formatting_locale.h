#pragma once
// The process-wide default locale of the app's date and number formatting, and the digits a
// formatter of a locale uses: Arabic follows the device's numbering system (ArabicDigitSetting),
// every other language writes western digits.

#include <string>
#include <string_view>

#include "platform/intl.h"

namespace tessarin {

class FormattingLocale {
 public:
  // "en" until the start-up sets it.
  static std::string defaultLocale();
  static void setDefaultLocale(std::string locale);
  // Arabic-Indic for an Arabic locale while the device writes Arabic-Indic digits.
  static platform::Digits digitsFor(std::string_view locale);
  // The date format of a pattern, or of a skeleton, in the locale with digitsFor(locale): the
  // last few made on this thread are kept (making one reads the locale's calendar data, and the
  // prayer rows and the date line format at every build). Good until eight other formats have
  // been made on the thread.
  static const platform::DateFormat& pattern(std::string_view pattern, std::string_view locale);
  static const platform::DateFormat& skeleton(std::string_view skeleton, std::string_view locale);
};

}  // namespace tessarin
