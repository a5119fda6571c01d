#pragma once
// Who chose the madhab in force, for what shows it (`zandrel today`). The settings sheet records
// its choice beside "earlierAsrTime" (kMadhabSetByKey); every other writer of that key is an
// onboarding page, so a stored choice without the record is the onboarding's (a home from before
// the record included, whose madhab reads as it did); with no stored choice the app's default
// holds.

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

}  // namespace tessarin
