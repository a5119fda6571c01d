/*
 * Tells who chose the madhab by a small text record beside the stored choice, which the settings
 * sheet writes and other choices remove.
 */
#include "tessarin/backend/managers/madhab_source.h"

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"

namespace tessarin {

std::string_view name(MadhabSource s) {
  // Indexed by the enumerator's value, so the order must match the enum: settings is 2 and reads
  // names[2].
  static constexpr std::string_view names[] = {"appDefault", "onboarding", "settings"};
  return names[size_t(s)];
}

MadhabSource madhabSource(bool storedChoice, const platform::SharedPreferences& prefs) {
  if (!storedChoice) return MadhabSource::appDefault;
  // A missing record or another text counts as onboarding.
  return prefs.getString(kMadhabSetByKey) == "settings" ? MadhabSource::settings : MadhabSource::onboarding;
}

void recordMadhabSetInSettings(platform::SharedPreferences& prefs) {
  runtime::unawaited(prefs.setString(kMadhabSetByKey, "settings"), "madhab source");
}

void forgetMadhabRecord(platform::SharedPreferences& prefs) {
  if (prefs.containsKey(kMadhabSetByKey)) runtime::unawaited(prefs.remove(kMadhabSetByKey), "madhab source");
}

}  // namespace tessarin
