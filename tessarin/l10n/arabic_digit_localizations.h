#pragma once
// The Arabic catalogue that the app uses: the plain Arabic texts, with the digits of a fixed set of
// texts rewritten into the device's numbering system (ArabicDigitSetting) each time they are read.

#include <memory>
#include <span>
#include <string_view>

#include "tessarin/l10n/generated/app_localizations_ar.h"

namespace ui {
class LocalizationsDelegateBase;
class Locale;
}  // namespace ui

namespace tessarin {

class ArabicDigitLocalizations : public AppLocalizationsAr {
 public:
  ArabicDigitLocalizations() = default;

  // The keys whose texts are rewritten, and whether a key is one of them.
  static std::span<const uint16_t> overriddenKeys();
  static bool overrides(uint16_t key);

  // The app's only delegate for the catalogue: an ArabicDigitLocalizations for any Arabic locale,
  // the plain delegate's catalogue for every other supported one.
  static std::shared_ptr<const ui::LocalizationsDelegateBase> delegate();
  // What the delegate loads for a locale, at once (code outside the view tree uses it).
  static std::shared_ptr<AppLocalizations> load(const ui::Locale& locale);

 protected:
  std::string finish(uint16_t key, std::string text) const override;

 private:
  // The text rewritten with the digit setting of this moment.
  static std::string digits(std::string_view text);
};

}  // namespace tessarin
