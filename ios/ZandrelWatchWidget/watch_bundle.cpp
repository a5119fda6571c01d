#include "ios/ZandrelWatchWidget/watch_bundle.h"

#include "core/json.h"

namespace ios::watch {

using F = WidgetFamily;
using K = ComplicationKind;

const std::vector<WatchWidgetConfiguration>& watchWidgetCatalogue() {
  static const std::vector<WatchWidgetConfiguration> rows = {
      {"WaveWatchWidget", K::wave, "Zandrel Wave Widget", "Visualize the prayers throughout the day, at a glance.",
       {F::accessoryRectangular, F::accessoryCircular}, false, false},
      {"NextPrayerTimeWidget", K::nextPrayer, "Next Prayer Time", "Shows the upcoming prayer time",
       {F::accessoryCircular}, false, true},
      {"CurrentPrayerCountdownWidget", K::currentPrayerCountdown, "Current Prayer Countdown",
       "Shows the time remaining in the current prayer time", {F::accessoryCircular, F::accessoryInline}, false, false},
      {"CurrentPrayerProgressWidget", K::currentPrayerProgress, "Current Prayer Progress",
       "Shows the time remaining in the current prayer time", {F::accessoryCircular}, true, false},
      {"TodaysPrayersWidget", K::todaysPrayers, "Today's Prayers", "Shows all five prayer times of the day",
       {F::accessoryRectangular}, false, false},
      {"PrayerTrackerGridWidget", K::prayerTrackerGrid, "Prayer Tracker Grid",
       "Visualize your prayer consistency at a glance over the most recent period.", {F::accessoryRectangular}, false,
       false},
  };
  return rows;
}

std::optional<WatchWidgetConfiguration> watchWidgetConfiguration(std::string_view kind) {
  for (const auto& c : watchWidgetCatalogue()) {
    if (c.kindString() == kind) return c;
  }
  return std::nullopt;
}

core::Json WatchWidgetConfiguration::toJson() const {
  core::Json families_ = core::Json::array();
  for (auto f : families) families_.push_back(std::string(rawValue(f)));
  return {{"type", type},
          {"kind", kindString()},
          {"displayName", displayName},
          {"description", description},
          {"families", families_},
          {"contentMarginsDisabled", contentMarginsDisabled}};
}

DisplaySize watchDisplaySize(WidgetFamily family) {
  switch (family) {
    case F::accessoryCircular:
      return {50, 50};
    case F::accessoryInline:
      return {170, 20};
    default:
      return {170, 74};
  }
}

}  // namespace ios::watch
