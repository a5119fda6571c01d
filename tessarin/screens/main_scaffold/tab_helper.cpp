/*
 * Turns two flags, compass and Ramadan, into an ordered tab list and answers index queries from
 * it. The flags sit in one process-wide record that setShownTabs overwrites and the queries read,
 * so an index holds only until the next write.
 */
#include "tessarin/screens/main_scaffold/tab_helper.h"

#include <algorithm>

#include "tessarin/backend/managers/feature_flag_manager.h"

namespace tessarin {
namespace {

struct Shown {
  bool hasCompass = true;
  // Empty until setShownTabs runs; until then ramadanTab() reads the feature flag at each call, so
  // its answer follows the flag.
  std::optional<bool> ramadanTab;
};
Shown& shown() {
  static Shown s;
  return s;
}

}  // namespace

std::string toString(ZandrelTab tab) {
  switch (tab) {
    case ZandrelTab::prayerScreen: return "ZandrelTab.prayerScreen";
    case ZandrelTab::qiblaScreen: return "ZandrelTab.qiblaScreen";
    case ZandrelTab::ramadanScreen: return "ZandrelTab.ramadanScreen";
    case ZandrelTab::trackerScreen: return "ZandrelTab.trackerScreen";
    case ZandrelTab::settingsScreen: break;
  }
  return "ZandrelTab.settingsScreen";
}

std::vector<ZandrelTab> TabHelper::tabs(bool hasCompass, bool ramadanTab) {
  std::vector<ZandrelTab> out{ZandrelTab::prayerScreen};
  if (hasCompass) out.push_back(ZandrelTab::qiblaScreen);
  if (ramadanTab) out.push_back(ZandrelTab::ramadanScreen);
  out.push_back(ZandrelTab::trackerScreen);
  out.push_back(ZandrelTab::settingsScreen);
  return out;
}

int TabHelper::indexOf(ZandrelTab tab) {
  auto list = tabs(hasCompass(), ramadanTab());
  auto it = std::find(list.begin(), list.end(), tab);
  // Without compass and Ramadan tab, tracker is 1 and settings 2; Qibla then gives 0, which
  // callers cannot tell from prayers.
  return it == list.end() ? 0 : int(it - list.begin());
}

void TabHelper::setShownTabs(bool hasCompass, bool ramadanTab) { shown() = {hasCompass, ramadanTab}; }
bool TabHelper::hasCompass() { return shown().hasCompass; }
bool TabHelper::ramadanTab() {
  if (shown().ramadanTab) return *shown().ramadanTab;
  return FeatureFlagManager::isEnabled(FeatureFlag::ramadanPage2026);
}
void TabHelper::resetForTesting() { shown() = {}; }

}  // namespace tessarin
