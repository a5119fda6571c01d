#pragma once
// The home-screen countdown widget: the current prayer's name in large type over a capsule
// counting down to the next prayer, on a day scene (gradient, sun, trees) or a night one
// (gradient, moon, stars).

#include <optional>
#include <string>

#include "ios/Shared/tracker_data.h"
#include "ios/Shared/WidgetViews/shared_widget_views.h"
#include "ui/widgets/framework.h"

namespace ios {

// What the view derives from its entry: the short names (keys) of the current and the next
// prayer ("Isha" before Fajr, "Fajr" after Isha) and whether the night look is on.
struct CountdownWidgetData {
  PrayerTimeEntry entry;
  std::string currentPrayerName;
  std::string nextPrayerName;
  bool isNight = false;
  static CountdownWidgetData of(const PrayerTimeEntry& entry);
};

// The short name of a prayer: its display key ("Isha" for the middle of the night).
std::string shortPrayerName(Prayer p);

class HomeScreenCountdownWidgetView : public ui::StatelessWidget {
 public:
  explicit HomeScreenCountdownWidgetView(PrayerTimeEntry entry) : entry(std::move(entry)) {}
  PrayerTimeEntry entry;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
  // The title's lines: two on the small widget when its text has a blank or a soft hyphen.
  static int titleLines(const std::string& title, bool isSmall);
};

// The capsule: "<next> in " and a running timer, or "Could not fetch prayer time".
class RemainingTimeView : public ui::StatelessWidget {
 public:
  RemainingTimeView(std::optional<core::DateTime> nextPrayerTime, std::string nextPrayer, bool isDarkMode,
                    HomeScreenCountdownWidgetSizing sizing)
      : nextPrayerTime(nextPrayerTime), nextPrayer(std::move(nextPrayer)), isDarkMode(isDarkMode), sizing(sizing) {}
  std::optional<core::DateTime> nextPrayerTime;
  std::string nextPrayer;
  bool isDarkMode;
  HomeScreenCountdownWidgetSizing sizing;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
  // The line's widest, 5 or 6.5 points a character: the text before the timer as the language
  // writes it ("Asr in ") and 11 more (the timer's and English's "until" over " in ").
  static double maxLineWidth(const std::string& lead, bool isSmall);
};

}  // namespace ios
