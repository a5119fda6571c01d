#pragma once
// Choosing and creating the catalogue for a locale, and the delegate through which the view kit's
// localisation scope loads it.

#include <memory>
#include <string_view>

#include "tessarin/l10n/generated/app_localizations.h"

namespace ui {
class LocalizationsDelegateBase;
class Locale;
}  // namespace ui

namespace tessarin {

// True exactly when the locale's language code (deprecated codes replaced by their current ones,
// as ui::Locale does) is one of "ar", "de", "en", "es", "fr", "it", "nl", "tr".
bool isSupportedLocale(const ui::Locale& locale);

// A new catalogue of the locale's language, with localeName set to the language code; region and
// script are not looked at. Throws core::StateError ("AppLocalizations.delegate failed to load
// unsupported locale "ur". …") for any other language.
std::shared_ptr<AppLocalizations> lookupAppLocalizations(const ui::Locale& locale);
// The same for a tag or POSIX name ("ar_EG", "de-AT").
std::shared_ptr<AppLocalizations> lookupAppLocalizations(std::string_view locale);

// The plain delegate: lookupAppLocalizations, loaded at once, never reloaded.
std::shared_ptr<const ui::LocalizationsDelegateBase> appLocalizationsDelegate();

}  // namespace tessarin
