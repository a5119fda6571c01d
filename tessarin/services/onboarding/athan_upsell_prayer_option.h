#pragma once
// One row of the onboarding athan prayer pickers: the prayer's catalogue name, its PrayerTime and
// its key ("fajr" … "isha"), which names its switches ("<key>Alarm", "<key>Adhan",
// "<key>Notifications"). athanUpsellPrayerOptions() lists the five in the order every pass over
// them follows: Fajr, Dhuhr, Asr, Maghrib, Isha.

#include <string>
#include <vector>

namespace tessarin {

class AppLocalizations;
enum class PrayerTime;

struct AthanUpsellPrayerOption {
  std::string (*label)(const AppLocalizations&) = nullptr;
  PrayerTime prayer{};
  std::string key;
};

const std::vector<AthanUpsellPrayerOption>& athanUpsellPrayerOptions();

}  // namespace tessarin
