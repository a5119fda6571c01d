/*
 * Keeps the app's language choice, where none means following the device, in memory and in the
 * preference store. A new choice starts its store writes, replaces the member and only then
 * reaches the formatting locale, the listeners, the locale updater and the native surfaces, so all
 * of them see the new language. The static readers work from the store without an instance and
 * resolve what they find against the platform's locales. Those called inside this code ask for no
 * migration, so they leave the store as it is.
 */
#include "tessarin/backend/managers/language_manager.h"

#include "platform/device.h"
#include "runtime/future_utils.h"
#include "tessarin/l10n/arabic_digits.h"
#include "tessarin/l10n/formatting_locale.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

// Reduces a selection to its code, so two selections compare by code alone and none equals only
// none.
std::optional<std::string> code(const std::optional<AppLocale>& l) {
  return l ? std::optional<std::string>(l->code) : std::nullopt;
}

}  // namespace

// Empty functions are replaced here so the first two can be called unchecked. localeUpdater_ may
// stay empty and is tested before its call.
LanguageManager::LanguageManager(std::optional<AppLocale> selection, DeviceLocales deviceLocales,
                                 SyncNativeSurfaces syncNativeSurfaces, LocaleUpdater localeUpdater)
    : selection_(std::move(selection)),
      deviceLocales_(deviceLocales ? std::move(deviceLocales) : DeviceLocales(platformLocales)),
      syncNativeSurfaces_(syncNativeSurfaces ? std::move(syncNativeSurfaces)
                                             : SyncNativeSurfaces([] { return runtime::Future<void>::done(); })),
      localeUpdater_(std::move(localeUpdater)) {}

std::vector<std::string> LanguageManager::platformLocales() { return platform::Device::info().preferredLocales; }

// Resolved anew on each call, so a changed device language shows without being stored.
AppLocale LanguageManager::effective() const { return AppLocales::resolveEffective(selection_, deviceLocales_()); }

bool LanguageManager::isSelected(const std::optional<AppLocale>& option) const { return code(option) == code(selection_); }

void LanguageManager::select(std::optional<AppLocale> option) {
  // Kept because selection_ is overwritten below and the last step compares the two.
  auto before = selection_;
  auto& prefs = platform::SharedPrefs::instance();
  // The flag matters most when the choice is none: with the code removed and no flag,
  // readStoredSelection would fall back to the legacy setting and bring the older language back.
  runtime::unawaited(prefs.setBool(kMigratedKey, true), "storing the language selection");
  if (option) {
    runtime::unawaited(prefs.setString(kSelectedCodeKey, option->code), "storing the language selection");
  } else {
    runtime::unawaited(prefs.remove(kSelectedCodeKey), "storing the language selection");
  }
  selection_ = std::move(option);
  AppLocale now = effective();
  FormattingLocale::setDefaultLocale(now.code);
  notifyListeners();
  if (localeUpdater_) localeUpdater_(now.locale());
  runtime::unawaited(syncNativeSurfaces_(), "syncing the native surfaces' language");
  // Choosing the same language again still stores, notifies and syncs, but records no change.
  if (code(before) != code(selection_)) {
    // One reading serves both sides, so the two facts differ by the selection alone.
    auto devices = deviceLocales_();
    runtime::unawaited(LanguageAnalytics::recordChange(facts(before, devices), facts(selection_, devices)),
                       "recording a language change");
  }
}

std::optional<AppLocale> LanguageManager::readStoredSelection(platform::SharedPreferences* preferences,
                                                              bool migrateLegacy) {
  auto& prefs = preferences ? *preferences : platform::SharedPrefs::instance();
  auto stored = prefs.get(kSelectedCodeKey);
  // A text ends the search even when byCode finds no locale for it; the legacy setting is not
  // consulted then.
  if (stored && std::holds_alternative<std::string>(*stored)) return AppLocales::byCode(std::get<std::string>(*stored));
  auto migrated = prefs.get(kMigratedKey);
  if (migrated && std::holds_alternative<bool>(*migrated) && std::get<bool>(*migrated)) return std::nullopt;
  auto legacyValue = prefs.get(kLegacyKey);
  std::optional<int64_t> legacyId;
  if (legacyValue && std::holds_alternative<int64_t>(*legacyValue)) legacyId = std::get<int64_t>(*legacyValue);
  auto legacy = AppLocales::byLegacyId(legacyId);
  if (migrateLegacy) {
    // Set even when no legacy language was found, so later reads stop at the flag. When one was
    // found, its code is stored as well and later reads take it from there.
    runtime::unawaited(prefs.setBool(kMigratedKey, true), "migrating the language setting");
    if (legacy) runtime::unawaited(prefs.setString(kSelectedCodeKey, legacy->code), "migrating the language setting");
  }
  return legacy;
}

AppLocale LanguageManager::storedEffective() {
  return AppLocales::resolveEffective(readStoredSelection(nullptr, false), platformLocales());
}

std::optional<std::string> LanguageManager::nativeLanguageCode() {
  auto selection = readStoredSelection(nullptr, false);
  if (!selection) return std::nullopt;
  // Only a made choice gets here, so no device locales are passed.
  return AppLocales::resolveEffective(selection, {}).code;
}

LanguageFacts LanguageManager::facts(const std::optional<AppLocale>& selection,
                                     const std::vector<std::string>& deviceLocales) {
  LanguageFacts f;
  f.appLanguage = AppLocales::resolveEffective(selection, deviceLocales).code;
  if (!deviceLocales.empty()) f.deviceLanguage = AppLocales::canonicalLanguage(deviceLocales.front());
  f.source = selection ? "user_selected" : "device";
  return f;
}

runtime::Future<void> LanguageManager::registerStoredLanguageAnalytics() {
  // The try also covers reading the store, which fails while SharedPrefs is unset.
  try {
    auto registering = LanguageAnalytics::registerFacts(facts(readStoredSelection(nullptr, false), platformLocales()));
    co_await registering;
  } catch (...) {
    ZandrelLogger::error("Failed to register language analytics: " + describeError(std::current_exception()));
  }
}

runtime::Future<void> LanguageManager::applyFormattingLocale(AppLocale locale) {
  // ICU carries the date data of every locale; nothing to load.
  auto refreshing = ArabicDigitSetting::refreshFromDevice();
  co_await refreshing;
  FormattingLocale::setDefaultLocale(locale.code);
}

runtime::Future<void> LanguageManager::applyStoredFormattingLocale() { return applyFormattingLocale(storedEffective()); }

}  // namespace tessarin
