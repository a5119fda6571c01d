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
};

}  // namespace tessarin
