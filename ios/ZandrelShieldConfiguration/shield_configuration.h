#pragma once
// The shield configuration: the Screen Time extension the system asks what to show on the
// shield over a blocked app or website. Its title names the prayer the monitor stored
// ("screen_time_current_prayer"), else the prayer the record's times give for now; its
// subtitle says how long that prayer's window still runs, then the blocked and the reminder
// texts; its buttons invite to pray now or to bypass for 15 minutes. Everything is computed
// afresh from the suite on each request, in the app language; nothing is written, logged or
// thrown: an unreadable input gives the generic shield.
//
// Times come from the strict reading of the widget-data record (HostData::Reading::strict: 17
// keys), with this extension's own parameter rules (not the widgets' schedule) and the record's
// own coordinates.

#include <cstdint>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "ios/Shared/app_language.h"
#include "ios/Shared/host_data.h"
#include "ios/Shared/localized_strings.h"
#include "ios/Shared/official_timetable.h"
#include "mirvex/src/ext/calculation_parameters.h"
#include "mirvex/src/ext/prayer_times.h"

namespace ios {

// 0 Fajr, 1 Dhuhr, 2 Asr, 3 Maghrib, 4 Isha, 5 the generic "Prayer".
struct ShieldPrayer {
  static constexpr int kGeneric = 5;
  static std::string_view storedName(int index);  // "Fajr" ... "Prayer"
  static std::string_view titleKey(int index);    // "Time to Pray Fajr" ...
  static std::string_view fallbackSymbol(int index);
  // Exactly one of the five stored names; anything else is none.
  static std::optional<int> parse(std::string_view stored);
};

struct ShieldColor {
  int red = 0, green = 0, blue = 0;
  double alpha = 1;
  bool operator==(const ShieldColor&) const = default;
};

struct ShieldConfiguration {
  std::string backgroundBlurStyle = "dark";
  ShieldColor backgroundColor;
  std::optional<std::string> iconImage;   // an image asset of the extension
  std::optional<std::string> iconSymbol;  // else a symbol, tinted
  ShieldColor iconTint;
  std::string title;
  ShieldColor titleColor;
  std::string subtitle;
  ShieldColor subtitleColor;
  std::string primaryButtonLabel;
  ShieldColor primaryButtonLabelColor;
  ShieldColor primaryButtonBackgroundColor;
  std::string secondaryButtonLabel;
  ShieldColor secondaryButtonLabelColor;
  std::string languageCode = "en";
  LayoutDirection layoutDirection = LayoutDirection::leftToRight;

  core::Json toJson() const;
  static std::optional<ShieldConfiguration> fromJson(const core::Json& json);
};

class ShieldConfigurationExtension {
 public:
  static constexpr const char* kImageAsset = "screentime_image";

  ShieldConfiguration configurationShieldingApplication() { return buildShieldConfiguration(shieldPrayerIndex(), false); }
  ShieldConfiguration configurationShieldingApplicationInCategory(const std::string&) {
    return configurationShieldingApplication();
  }
  ShieldConfiguration configurationShieldingWebDomain() { return buildShieldConfiguration(shieldPrayerIndex(), true); }
  ShieldConfiguration configurationShieldingWebDomainInCategory(const std::string&) {
    return configurationShieldingWebDomain();
  }

  // The language the texts are looked up in; AppLanguage::current() unless one is given.
  explicit ShieldConfigurationExtension(std::optional<AppLanguage> language = std::nullopt);

  int shieldPrayerIndex();
  // The record read strictly; nothing without one or when the strict reading refuses it.
  static std::optional<HostData> loadShieldHostData();
  static std::optional<HostData> decodeShieldHostData(std::string_view json);
  static mirvex::ext::CalculationParameters shieldPresetParameters(int64_t paramNum);
  static mirvex::ext::CalculationParameters shieldCalculationParameters(const HostData& record);
  static std::optional<mirvex::ext::PrayerTimes> shieldPrayerTimes(const HostData& record, int year, int month,
                                                                   int day);
  static std::string shieldTitleText(const AppLanguage& language, int index);
  std::string shieldRemainingTimeText(int index, const AppLanguage& language);
  // The remaining-time text of a number of seconds left.
  static std::string remainingTimeText(double secondsLeft, const AppLanguage& language);
  static std::optional<std::string> shieldIcon(int index);
  ShieldConfiguration buildShieldConfiguration(int index, bool website);

  // The extension's own string tables (Resources/Localizable.json).
  static const ExtensionBundle& bundle();

 private:
  AppLanguage language();
  std::optional<AppLanguage> language_;
};

// "<application|webDomain> [category]": prints the configuration as JSON.
int runShieldConfiguration(int argc, char** argv);

}  // namespace ios
