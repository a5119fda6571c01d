#pragma once
// Who chose the madhab in force, for what shows it (`zandrel today`). The settings sheet records
// its choice beside "earlierAsrTime" (kMadhabSetByKey); every other choice goes through
// `PrayerTimeManager::setMadhab` (the onboarding pages of every flow, `app --onboarded`), which
// drops the record, so a stored choice without it is the onboarding's (a home from before the
// record included, whose madhab reads as it did); with no stored choice the app's default holds.
// A raw write of the key (a QA set-up link, the host's --pref) leaves the record as it was.

#include <string_view>

namespace platform {
class SharedPreferences;
}

namespace tessarin {

enum class MadhabSource { appDefault, onboarding, settings };
std::string_view name(MadhabSource s);  // "appDefault"

inline constexpr const char* kMadhabSetByKey = "earlierAsrTimeSetBy";

// `storedChoice`: the madhab in force is the stored "earlierAsrTime" (the settings record reads
// it only with a stored place).
MadhabSource madhabSource(bool storedChoice, const platform::SharedPreferences& prefs);

// The settings sheet's record of its choice, not awaited (as the choice's own write).
void recordMadhabSetInSettings(platform::SharedPreferences& prefs);

// The record dropped, not awaited: a choice made elsewhere than the settings sheet.
void forgetMadhabRecord(platform::SharedPreferences& prefs);

}  // namespace tessarin
