/*
 * Waits for the preference store, works out the effective locale from the stored selection and the
 * device's locales, then loads the catalogue for it.
 */
#include "tessarin/l10n/app_localization_loader.h"

#include "platform/shared_preferences.h"
#include "tessarin/backend/managers/language_manager.h"
#include "tessarin/l10n/arabic_digit_localizations.h"

namespace tessarin {

runtime::Future<AppLocale> AppLocalizationLoader::resolve() {
  auto opening = platform::SharedPrefs::init();
  // The store must be open before instance() is read below.
  co_await opening;
  auto selection = LanguageManager::readStoredSelection(&platform::SharedPrefs::instance(), false);
  co_return AppLocales::resolveEffective(selection, LanguageManager::platformLocales());
}

runtime::Future<std::shared_ptr<AppLocalizations>> AppLocalizationLoader::load() {
  auto resolving = resolve();
  AppLocale locale = co_await resolving;
  co_return ArabicDigitLocalizations::load(locale.locale());
}

}  // namespace tessarin
