#include "tessarin/services/onboarding/onboarding_v4_athan_upsell_setup_service.h"

#include <algorithm>
#include <string>

#include "platform/shared_preferences.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"

namespace tessarin {
namespace {

platform::SharedPreferences& upsellPrefs() { return platform::SharedPrefs::instance(); }

std::vector<std::string> recordedPrayers() {
  return upsellPrefs().getStringList(OnboardingV4AthanUpsellSetupService::kPrayersKey).value_or(std::vector<std::string>{});
}

bool contains(const std::vector<std::string>& keys, const std::string& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

const std::vector<AthanUpsellPrayerOption>& athanUpsellPrayerOptions() {
  static const std::vector<AthanUpsellPrayerOption> options = {
      {[](const AppLocalizations& l) { return l.fajr(); }, PrayerTime::fajr, "fajr"},
      {[](const AppLocalizations& l) { return l.dhuhr(); }, PrayerTime::dhuhr, "dhuhr"},
      {[](const AppLocalizations& l) { return l.asr(); }, PrayerTime::asr, "asr"},
      {[](const AppLocalizations& l) { return l.maghrib(); }, PrayerTime::maghrib, "maghrib"},
      {[](const AppLocalizations& l) { return l.isha(); }, PrayerTime::isha, "isha"},
  };
  return options;
}

bool OnboardingV4AthanUpsellSetupService::hasRecordedResponse() { return upsellPrefs().containsKey(kAnswerKey); }

bool OnboardingV4AthanUpsellSetupService::hasRecordedSetup() {
  return upsellPrefs().getString(kAnswerKey) == "Yes" && !recordedPrayers().empty();
}

runtime::Future<bool> OnboardingV4AthanUpsellSetupService::clearAppliedConfiguration(ApplyPreference applyPreference) {
  std::vector<std::string> keys = recordedPrayers();
  if (keys.empty()) co_return false;
  bool switchedOff = false;
  for (const auto& option : athanUpsellPrayerOptions()) {
    if (!contains(keys, option.key)) continue;
    const std::string alarmKey = option.key + "Alarm", adhanKey = option.key + "Adhan";
    if (upsellPrefs().getBool(alarmKey) != true && upsellPrefs().getBool(adhanKey) != true) continue;
    if (applyPreference) {
      auto applying = applyPreference(option, false, false);
      co_await applying;
    } else {
      auto alarm = upsellPrefs().setBool(alarmKey, false);
      co_await alarm;
      auto adhan = upsellPrefs().setBool(adhanKey, false);
      co_await adhan;
    }
    switchedOff = true;
  }
  co_return switchedOff;
}

runtime::Future<void> OnboardingV4AthanUpsellSetupService::settleRecordedSetup(ApplyPreference applyPreference) {
  if (!hasRecordedResponse()) co_return;
  if (!hasRecordedSetup()) {
    auto clearing = clearAppliedConfiguration(std::move(applyPreference));
    co_await clearing;
    co_return;
  }
  if (!applyPreference) co_return;
  const bool useAlarm = upsellPrefs().getString(kPermissionStatusKey).value_or("not_requested") == "authorized";
  std::vector<std::string> keys = recordedPrayers();
  for (const auto& option : athanUpsellPrayerOptions()) {
    if (!contains(keys, option.key)) continue;
    auto applying = applyPreference(option, true, useAlarm);
    co_await applying;
  }
}

}  // namespace tessarin
