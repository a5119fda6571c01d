#pragma once
// LanguageManager: the app language the user chose (or none: follow the device), its text
// direction, and the stored selection with its one-time migration from the older integer
// setting "chosenLanguage". The start-up sets the formatting locale from the stored selection;
// code outside the views loads the catalogue through AppLocalizationLoader.
//
// Loop-bound. Static readers go through SharedPrefs and fail with "SharedPrefs not initialized"
// while it is unset.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/shared_preferences.h"
#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "tessarin/analytics/language_analytics.h"
#include "tessarin/backend/managers/app_locale.h"

namespace tessarin {

class LanguageManager : public runtime::ChangeNotifier {
 public:
  static constexpr const char* kSelectedCodeKey = "selectedLanguageCode";
  static constexpr const char* kMigratedKey = "selectedLanguageCodeMigrated";
  static constexpr const char* kLegacyKey = "chosenLanguage";

  using DeviceLocales = std::function<std::vector<std::string>()>;
  using LocaleUpdater = std::function<void(const ui::Locale&)>;
  using SyncNativeSurfaces = std::function<runtime::Future<void>()>;

  // Empty arguments take the defaults: the platform's locales, no native sync, no updater.
  explicit LanguageManager(std::optional<AppLocale> selection, DeviceLocales deviceLocales = nullptr,
                           SyncNativeSurfaces syncNativeSurfaces = nullptr, LocaleUpdater localeUpdater = nullptr);

  const std::optional<AppLocale>& selection() const { return selection_; }
  AppLocale effective() const;
  bool isRightToLeft() const { return effective().rightToLeft; }
  bool isSelected(const std::optional<AppLocale>& option) const;
  // Stores the choice (none: follow the device), sets the formatting locale, notifies, switches
  // the running app, syncs the native surfaces (not awaited) and records a change.
  void select(std::optional<AppLocale> option);

  // The stored selection: "selectedLanguageCode" when it is a text (an unknown code follows the
  // device), else none once migrated, else the legacy setting (taken over when `migrateLegacy`).
  static std::optional<AppLocale> readStoredSelection(platform::SharedPreferences* preferences = nullptr,
                                                      bool migrateLegacy = true);
  static AppLocale storedEffective();
  // The language the native surfaces are told; none: they follow the device.
  static std::optional<std::string> nativeLanguageCode();
  static LanguageFacts facts(const std::optional<AppLocale>& selection, const std::vector<std::string>& deviceLocales);
  // Never fails.
  static runtime::Future<void> registerStoredLanguageAnalytics();
  static runtime::Future<void> applyFormattingLocale(AppLocale locale);
  static runtime::Future<void> applyStoredFormattingLocale();
  // The platform's preferred locales, most preferred first.
  static std::vector<std::string> platformLocales();

 protected:
  std::string debugName() const override { return "LanguageManager"; }

 private:
  std::optional<AppLocale> selection_;
  DeviceLocales deviceLocales_;
  SyncNativeSurfaces syncNativeSurfaces_;
  LocaleUpdater localeUpdater_;
};

}  // namespace tessarin
