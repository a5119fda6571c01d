#pragma once
// The main tabs and their page indices. An index is a position among the tabs the mounted
// scaffold shows: the Qibla tab only with a compass (counted as shown until the scaffold's
// compass check answers), the Ramadan tab when its flag was on at mount.

#include <optional>
#include <string>
#include <vector>

namespace tessarin {

enum class ZandrelTab { prayerScreen, qiblaScreen, ramadanScreen, trackerScreen, settingsScreen };
std::string toString(ZandrelTab tab);  // "ZandrelTab.trackerScreen"

class TabHelper {
 public:
  // The index of the tab; 0 (prayers) for a tab that is not shown.
  static int indexOf(ZandrelTab tab);
  // The tabs shown, in page order, for the two flags.
  static std::vector<ZandrelTab> tabs(bool hasCompass, bool ramadanTab);

  // Written by the mounted scaffold. Before any: a compass, and the Ramadan flag as it stands.
  static void setShownTabs(bool hasCompass, bool ramadanTab);
  static bool hasCompass();
  static bool ramadanTab();
  static void resetForTesting();
};

}  // namespace tessarin
