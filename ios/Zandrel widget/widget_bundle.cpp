/*
 * Keeps the table of widgets and Live Activities and answers questions about it for a given phone
 * system version. fullCatalogue builds the rows afresh on each call, widgetCatalogue cuts them
 * down to what that version gets, and widgetConfiguration searches the cut list by kind, so a
 * widget held back from a version cannot be looked up there either. toJson and providerName turn a
 * row into the form in which it is listed. No table is kept between calls.
 */
#include "ios/Zandrel widget/widget_bundle.h"

#include "core/json.h"
#include "ios/Shared/widget_telemetry.h"

namespace ios {

namespace {

using F = WidgetFamily;
using P = WidgetProviderKind;

// Rows are filled by position, in the field order of WidgetConfiguration, so a field added in the
// middle of the struct shifts the values after it. The two bools after the entry view are easy to
// swap: first contentMarginsDisabled, then tertiaryFillBackground.
std::vector<WidgetConfiguration> fullCatalogue(int osVersion) {
  // Feeds contentMarginsDisabled in some rows. Below 17 widgetCatalogue lets only the main widget
  // through, so the flag makes a visible difference between versions for that row alone.
  const bool ios17 = osVersion >= 17;
  std::vector<WidgetConfiguration> rows;
  rows.push_back({"IslamicCalendarWidget", "IslamicCalendarWidget", "Islamic (Hijri) Calendar · Updates at Maghrib",
                  "Best in-class Islamic (Hijri) lunar calendar that updates the date at Maghrib.",
                  {F::accessoryInline}, true, P::zandrel, std::nullopt, "IslamicCalendarWidgetEntryView", false, false,
                  "zandrel://"});
  // Must stay the second row, because widgetCatalogue takes it by index below 17. It is also the
  // one row whose families depend on the version, since older systems get it too.
  rows.push_back({"ZandrelWidget", "Zandrel_Widget", "Zandrel Widget",
                  "Use the Zandrel widget to view prayer (salah) times from your home or lock screen.",
                  osVersion >= 16 ? std::vector<F>{F::systemMedium, F::accessoryCircular, F::accessoryInline}
                                  : std::vector<F>{F::systemMedium},
                  true, P::zandrel, std::nullopt, "ZandrelWidgetEntryView", ios17, false, std::nullopt});
  rows.push_back({"WaveWidget", "ZandrelWaveWidget", "Zandrel Wave Widget",
                  "Visualize the prayers throughout the day, at a glance.",
                  {F::accessoryRectangular, F::accessoryCircular}, true, P::extraPrayers, std::nullopt,
                  "WaveWidgetRouter", ios17, false, "zandrel://"});
  rows.push_back({"HomeScreenCountdownWidget", "HomeScreenCountdownWidget", "Prayer Countdown Widget",
                  "Displays the current prayer, as well as a countdown timer for the next prayer.",
                  {F::systemMedium, F::systemSmall}, true, P::zandrel, std::nullopt,
                  "HomeScreenCountdownWidgetView", false, false, std::nullopt});
  rows.push_back({"PrayerTrackerStreaksWidget", "Prayer_Tracker_Streaks_Widget", "Prayer Tracker Streak Widget",
                  "Monitor your prayer completions and current streak.", {F::accessoryCircular}, false,
                  P::prayerTracker, std::nullopt, "PrayerTrackerStreaksWidgetEntryView", false, false, std::nullopt});
  rows.push_back({"PrayerTrackerGridWidget", "Prayer_Tracker_Grid_Widget", "Prayer Tracker Grid",
                  "Visualize your prayer consistency at a glance over the most recent period.",
                  {F::systemMedium, F::systemSmall, F::accessoryRectangular}, false, P::prayerTracker, std::nullopt,
                  "PrayerTrackerGridWidgetView", false, false, std::nullopt});
  // A row with the currentPrayer provider must set a complication kind: answerWidgetRequest
  // dereferences it without a check. The same holds for the next row.
  rows.push_back({"CurrentPrayerCountdownWidget", "CurrentPrayerCountdownWidget", "Current Prayer Countdown",
                  "Shows the time remaining in the current prayer time", {F::accessoryCircular, F::accessoryInline},
                  false, P::currentPrayer, ComplicationKind::currentPrayerCountdown, "CurrentPrayerCountdownEntryView",
                  false, true, "zandrel://"});
  rows.push_back({"CurrentPrayerProgressWidget", "CurrentPrayerProgressWidget", "Current Prayer Progress",
                  "Shows the time remaining in the current prayer time", {F::accessoryCircular}, false,
                  P::currentPrayer, ComplicationKind::currentPrayerProgress, "CurrentPrayerProgressEntryView", ios17,
                  true, "zandrel://"});
  rows.push_back({"FastingCountdownWidget", "Zandrel_FastingCountdownWidget", "Fasting Countdown Widget",
                  "Use the Zandrel Fasting Countdown Widget to track your fasting progress, and how much time is "
                  "left until Iftar and Suhoor.",
                  {F::systemMedium, F::accessoryCircular, F::accessoryRectangular}, true, P::fasting, std::nullopt,
                  "FastingCountDownWidgetView", ios17, false, std::nullopt});
  // The empty kind keeps a Live Activity out of widgetConfiguration, and the liveActivity provider
  // makes toJson stop early.
  rows.push_back({"ZandrelRamadanLiveActivity", "", "", "", {}, false, P::liveActivity, std::nullopt,
                  "ZandrelRamadanLiveActivity", false, false, std::nullopt});
  rows.push_back({"PrayerReminderLiveActivity", "", "", "", {}, false, P::liveActivity, std::nullopt,
                  "PrayerReminderLiveActivity", false, false, std::nullopt});
  return rows;
}

}  // namespace

std::string_view providerName(WidgetProviderKind kind) {
  switch (kind) {
    case P::zandrel:
      return "ZandrelWidgetProvider";
    case P::extraPrayers:
      return "ExtraPrayersWidgetProvider";
    case P::currentPrayer:
      return "CurrentPrayerWidgetProvider";
    case P::fasting:
      return "FastingWidgetProvider";
    case P::prayerTracker:
      return "PrayerTrackerWidgetProvider";
    case P::liveActivity:
      return "";
  }
  // Reached only by a value outside the enumerators. The switch has no default case, so compilers
  // can warn when a new provider kind has no name here.
  return "";
}

core::Json WidgetConfiguration::toJson() const {
  core::Json j = core::Json::object();
  j["type"] = type;
  // An activity has no kind, gallery texts or families, so its object ends here. Whoever reads the
  // list must look for "liveActivity" before expecting "kind".
  if (provider == P::liveActivity) {
    j["liveActivity"] = true;
    return j;
  }
  j["kind"] = kind;
  j["displayName"] = displayName;
  j["description"] = description;
  core::Json f = core::Json::array();
  for (auto family : families) f.push_back(std::string(rawValue(family)));
  j["families"] = f;
  j["configuration"] = intentConfigured ? "intent" : "static";
  j["provider"] = std::string(providerName(provider));
  // A key with nothing to say is left out instead of being written as null: this one,
  // "containerBackground" and "widgetURL". "contentMarginsDisabled" is written whether true or
  // false.
  if (complicationKind) j["complicationKind"] = std::string(rawValue(*complicationKind));
  j["entryView"] = entryView;
  j["contentMarginsDisabled"] = contentMarginsDisabled;
  if (tertiaryFillBackground) j["containerBackground"] = "tertiaryFill";
  if (widgetURL) j["widgetURL"] = *widgetURL;
  return j;
}

std::vector<WidgetConfiguration> widgetCatalogue(int osVersion) {
  auto rows = fullCatalogue(osVersion);
  if (osVersion >= 17) return rows;
  return {rows[1]};
}

// Matches the kind exactly, not the type: "Zandrel_Widget" is found, "ZandrelWidget" is not. The
// result is a copy, so it outlives the catalogue built for the search.
std::optional<WidgetConfiguration> widgetConfiguration(std::string_view kind, int osVersion) {
  for (auto& row : widgetCatalogue(osVersion)) {
    // Without the test for an empty kind, a request for "" would match the first Live Activity.
    if (!row.kind.empty() && row.kind == kind) return row;
  }
  return std::nullopt;
}

void makeWidgetBundle() { recordExtensionLaunch(); }

std::optional<ConfigurationIntentResponseCode> configurationIntentResponseCode(int raw) {
  // The cast itself would accept any int, so the range is checked first: 6 gives
  // failureRequiringAppLaunch, while -1 and 7 give nullopt. The bound has to follow the enum when
  // a code is added.
  if (raw < 0 || raw > 6) return std::nullopt;
  return ConfigurationIntentResponseCode(raw);
}

}  // namespace ios
